#include <VantorelCore/JSON/JSONOutput.h>
#include <VantorelCore/JSON/JSONTreeReader.h>
#include <VantorelCore/PageFacts/RobotsMetaTag.h>

namespace vantorel {

const std::set<std::string, std::less<>>& RobotsMetaTag::recognizedNames() {
    static const std::set<std::string, std::less<>> names{"robots", "googlebot", "googlebot-news",
                                                          "bingbot", "applebot"};
    return names;
}

const std::set<std::string, std::less<>>& RobotsMetaTag::agentNames() {
    static const std::set<std::string, std::less<>> names{"applebot"};
    return names;
}

void RobotsMetaTag::writeJSON(JSONOutput& out) const {
    out.beginObject();
    json::field(out, "name", name);
    json::field(out, "content", content);
    json::field(out, "inBody", inBody);
    out.endObject();
}

Json RobotsMetaTag::toJSON() const {
    return json::tree(*this);
}

RobotsMetaTag RobotsMetaTag::readJSON(JSONReader& in) {
    return json::readObject<RobotsMetaTag>(in, json::requiredMember("name", &RobotsMetaTag::name),
                                           json::requiredMember("content", &RobotsMetaTag::content),
                                           json::requiredMember("inBody", &RobotsMetaTag::inBody));
}

RobotsMetaTag RobotsMetaTag::fromJSON(const Json& json) {
    return json::readTree<RobotsMetaTag>(json);
}

} // namespace vantorel
