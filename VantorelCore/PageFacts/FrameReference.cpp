#include <VantorelCore/PageFacts/FrameReference.h>
#include <VantorelCore/PageFacts/ServedRenderedMerge.h>

namespace vantorel {

std::vector<FrameReference> FrameReference::merge(const std::vector<FrameReference>& served,
                                                  const std::vector<FrameReference>& rendered,
                                                  bool servedMetaPolicy) {
    return served_rendered_merge::mergeWithMetaPolicy(
        served, rendered, servedMetaPolicy,
        [](const FrameReference& frame) { return frame.url + "|" + frame.element; });
}

Json FrameReference::toJSON() const {
    Json json = Json::object();
    json::put(json, "url", url);
    json::put(json, "element", element);
    json::putIfPresent(json, "source", source);
    json::putIfPresent(json, "afterMetaPolicy", afterMetaPolicy);
    return json;
}

FrameReference FrameReference::fromJSON(const Json& json) {
    return FrameReference{
        .url = json::required<std::string>(json, "url"),
        .element = json::required<std::string>(json, "element"),
        .source = json::optional<LinkSource>(json, "source"),
        .afterMetaPolicy = json::optional<bool>(json, "afterMetaPolicy"),
    };
}

} // namespace vantorel
