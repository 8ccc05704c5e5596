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

Json RobotsMetaTag::toJSON() const {
    Json json = Json::object();
    json::put(json, "name", name);
    json::put(json, "content", content);
    json::put(json, "inBody", inBody);
    return json;
}

RobotsMetaTag RobotsMetaTag::fromJSON(const Json& json) {
    return RobotsMetaTag{
        .name = json::required<std::string>(json, "name"),
        .content = json::required<std::string>(json, "content"),
        .inBody = json::required<bool>(json, "inBody"),
    };
}

} // namespace vantorel
