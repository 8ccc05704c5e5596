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

Json NavigationElement::toJSON() const {
    Json json = Json::object();
    json::put(json, "kind", kind);
    json::put(json, "element", element);
    json::put(json, "attribute", attribute);
    json::put(json, "value", value);
    json::putIfPresent(json, "valueLength", valueLength);
    json::put(json, "target", target);
    json::putIfPresent(json, "route", route);
    json::putIfPresent(json, "text", text);
    json::putIfPresent(json, "source", source);
    return json;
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
