#include <VantorelCore/JSON/JSONOutput.h>
#include <VantorelCore/PageFacts/NavigationElement.h>
#include <VantorelCore/PageFacts/ServedRenderedMerge.h>

namespace vantorel {

std::string NavigationElement::mergeKey() const {
    constexpr char separator = '\x1F';
    std::string key(rawValue(kind));
    for (const std::string* part : {&element, &attribute, &value, &target}) {
        key += separator;
        key += *part;
    }
    key += separator;
    key += route.value_or("");
    return key;
}

EvidenceRecord NavigationElement::evidenceRecord() const {
    const auto optionalText = [](const std::optional<std::string>& text) {
        return text ? EvidenceScalar::text(*text) : EvidenceScalar::null();
    };
    return EvidenceRecord{
        {"kind", EvidenceScalar::text(std::string(rawValue(kind)))},
        {"element", EvidenceScalar::text(element)},
        {"attribute", EvidenceScalar::text(attribute)},
        {"value", EvidenceScalar::text(value)},
        {"target", EvidenceScalar::text(target)},
        {"value_length",
         valueLength ? EvidenceScalar::integer(*valueLength) : EvidenceScalar::null()},
        {"route", optionalText(route)},
        {"text", optionalText(text)},
        {"element_source",
         source ? EvidenceScalar::text(std::string(rawValue(*source))) : EvidenceScalar::null()},
    };
}

std::vector<NavigationElement>
NavigationElement::merge(const std::vector<NavigationElement>& served,
                         const std::vector<NavigationElement>& rendered) {
    return served_rendered_merge::merge(
        served, rendered, [](const NavigationElement& element) { return element.mergeKey(); });
}

void NavigationElement::writeJSON(JSONOutput& out) const {
    out.beginObject();
    json::field(out, "kind", kind);
    json::field(out, "element", element);
    json::field(out, "attribute", attribute);
    json::field(out, "value", value);
    json::fieldIfPresent(out, "valueLength", valueLength);
    json::field(out, "target", target);
    json::fieldIfPresent(out, "route", route);
    json::fieldIfPresent(out, "text", text);
    json::fieldIfPresent(out, "source", source);
    out.endObject();
}

Json NavigationElement::toJSON() const {
    return json::tree(*this);
}

NavigationElement NavigationElement::fromJSON(const Json& json) {
    return NavigationElement{
        .kind = json::required<Kind>(json, "kind"),
        .element = json::required<std::string>(json, "element"),
        .attribute = json::required<std::string>(json, "attribute"),
        .value = json::required<std::string>(json, "value"),
        .valueLength = json::optional<std::int64_t>(json, "valueLength"),
        .target = json::required<std::string>(json, "target"),
        .route = json::optional<std::string>(json, "route"),
        .text = json::optional<std::string>(json, "text"),
        .source = json::optional<LinkSource>(json, "source"),
    };
}

} // namespace vantorel
