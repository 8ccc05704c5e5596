#include <VantorelCore/PageFacts/LoadMoreControl.h>
#include <VantorelCore/PageFacts/PlaceholderText.h>
#include <VantorelCore/PageFacts/ServedRenderedMerge.h>

namespace vantorel {

std::optional<std::string> LoadMoreControl::matchedPhrase(std::string_view text) {
    const std::string normalized = PlaceholderText::normalized(text);
    for (const std::string_view phrase : phrases) {
        if (normalized == phrase ||
            (normalized.size() > phrase.size() && normalized.starts_with(phrase) &&
             normalized[phrase.size()] == ' '))
            return std::string(phrase);
    }
    return std::nullopt;
}

std::vector<LoadMoreControl> LoadMoreControl::merge(const std::vector<LoadMoreControl>& served,
                                                    const std::vector<LoadMoreControl>& rendered) {
    return served_rendered_merge::merge(served, rendered, [](const LoadMoreControl& control) {
        return control.element + "|" + control.text;
    });
}

Json LoadMoreControl::toJSON() const {
    Json json = Json::object();
    json::put(json, "element", element);
    json::put(json, "text", text);
    json::put(json, "phrase", phrase);
    json::putIfPresent(json, "source", source);
    return json;
}

LoadMoreControl LoadMoreControl::fromJSON(const Json& json) {
    return LoadMoreControl{
        .element = json::required<std::string>(json, "element"),
        .text = json::required<std::string>(json, "text"),
        .phrase = json::required<std::string>(json, "phrase"),
        .source = json::optional<LinkSource>(json, "source"),
    };
}

} // namespace vantorel
