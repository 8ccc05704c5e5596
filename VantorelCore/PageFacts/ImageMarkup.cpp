#include <VantorelCore/JSON/JSONOutput.h>
#include <VantorelCore/JSON/JSONTreeReader.h>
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

void ImageMarkup::writeJSON(JSONOutput& out) const {
    out.beginObject();
    json::field(out, "hasSrc", hasSrc);
    json::field(out, "hasSrcset", hasSrcset);
    json::fieldIfPresent(out, "placeholderAttribute", placeholderAttribute);
    json::fieldIfPresent(out, "placeholderValue", placeholderValue);
    json::fieldIfPresent(out, "loading", loading);
    json::fieldIfPresent(out, "width", width);
    json::fieldIfPresent(out, "height", height);
    json::fieldIfPresent(out, "inert", inert);
    out.endObject();
}

Json ImageMarkup::toJSON() const {
    return json::tree(*this);
}

ImageMarkup ImageMarkup::readJSON(JSONReader& in) {
    return json::readObject<ImageMarkup>(
        in, json::requiredMember("hasSrc", &ImageMarkup::hasSrc),
        json::requiredMember("hasSrcset", &ImageMarkup::hasSrcset),
        json::optionalMember("placeholderAttribute", &ImageMarkup::placeholderAttribute),
        json::optionalMember("placeholderValue", &ImageMarkup::placeholderValue),
        json::optionalMember("loading", &ImageMarkup::loading),
        json::optionalMember("width", &ImageMarkup::width),
        json::optionalMember("height", &ImageMarkup::height),
        json::optionalMember("inert", &ImageMarkup::inert));
}

ImageMarkup ImageMarkup::fromJSON(const Json& json) {
    return json::readTree<ImageMarkup>(json);
}

} // namespace vantorel
