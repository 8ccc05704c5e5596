#include <VantorelCore/PageFacts/ImageMarkup.h>
#include <VantorelCore/Text/Numbers.h>

namespace vantorel {

namespace {

bool isTinyDimension(const std::optional<std::string>& dimension) {
    if (!dimension)
        return false;
    std::string number;
    const std::string& text = *dimension;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "px") == 0) {
            ++i;
            continue;
        }
        number += text[i];
    }
    const auto value = Text::parseDoubleAnyForm(number);
    return value && *value <= 2;
}

} // namespace

bool ImageMarkup::isScriptLazyLoaded() const {
    return !inert.value_or(false) && !hasSrc && !hasSrcset && placeholderAttribute &&
           loading != "lazy";
}

bool ImageMarkup::isMissingDimensions() const {
    if (inert.value_or(false))
        return false;
    return !width || width->empty() || !height || height->empty();
}

bool ImageMarkup::isTinyPlaceholder() const {
    return isTinyDimension(width) || isTinyDimension(height);
}

Json ImageMarkup::toJSON() const {
    Json json = Json::object();
    json::put(json, "hasSrc", hasSrc);
    json::put(json, "hasSrcset", hasSrcset);
    json::putIfPresent(json, "placeholderAttribute", placeholderAttribute);
    json::putIfPresent(json, "placeholderValue", placeholderValue);
    json::putIfPresent(json, "loading", loading);
    json::putIfPresent(json, "width", width);
    json::putIfPresent(json, "height", height);
    json::putIfPresent(json, "inert", inert);
    return json;
}

ImageMarkup ImageMarkup::fromJSON(const Json& json) {
    return ImageMarkup{
        .hasSrc = json::required<bool>(json, "hasSrc"),
        .hasSrcset = json::required<bool>(json, "hasSrcset"),
        .placeholderAttribute = json::optional<std::string>(json, "placeholderAttribute"),
        .placeholderValue = json::optional<std::string>(json, "placeholderValue"),
        .loading = json::optional<std::string>(json, "loading"),
        .width = json::optional<std::string>(json, "width"),
        .height = json::optional<std::string>(json, "height"),
        .inert = json::optional<bool>(json, "inert"),
    };
}

} // namespace vantorel
