#include <VantorelCore/JSON/JSONOutput.h>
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

RobotsMetaTag RobotsMetaTag::fromJSON(const Json& json) {
    return RobotsMetaTag{
        .name = json::required<std::string>(json, "name"),
        .content = json::required<std::string>(json, "content"),
        .inBody = json::required<bool>(json, "inBody"),
    };
}

} // namespace vantorel
