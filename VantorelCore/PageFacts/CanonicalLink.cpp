#include <VantorelCore/JSON/JSONOutput.h>
#include <VantorelCore/JSON/JSONTreeReader.h>
#include <VantorelCore/PageFacts/CanonicalLink.h>
#include <VantorelCore/Text/Trim.h>

namespace vantorel {

std::string CanonicalLink::evidenceLine() const {
    if (inBody)
        return href + " (outside <head>, ignored)";
    if (ignoredAttributes.empty())
        return href;
    std::string line = href + " (has ";
    for (std::size_t i = 0; i < ignoredAttributes.size(); ++i) {
        if (i > 0)
            line += ", ";
        line += ignoredAttributes[i];
    }
    return line + ", ignored)";
}

std::vector<std::string> CanonicalLink::honoredHrefs(const std::vector<CanonicalLink>& links) {
    std::vector<std::string> hrefs;
    for (const auto& link : links) {
        if (!link.isHonored())
            continue;
        const auto trimmed = Text::trimWhitespaceAndNewlines(link.href);
        if (!trimmed.empty())
            hrefs.emplace_back(trimmed);
    }
    return hrefs;
}

std::string CanonicalLink::evidenceText(const std::vector<CanonicalLink>& links,
                                        const std::vector<std::string>& headers) {
    std::string text;
    const auto addLine = [&](const std::string& line) {
        if (!text.empty())
            text += '\n';
        text += line;
    };
    for (const auto& link : links)
        addLine(link.evidenceLine());
    for (const auto& target : headers)
        addLine(target + " (HTTP Link header)");
    // An empty first line still counts as a line.
    if (links.empty() && headers.empty())
        return "None";
    return text;
}

std::vector<CanonicalLink>
CanonicalLink::elements(const std::optional<std::vector<CanonicalLink>>& recordedLinks,
                        const std::vector<std::string>& recordedHrefs) {
    if (recordedLinks)
        return *recordedLinks;
    std::vector<CanonicalLink> links;
    links.reserve(recordedHrefs.size());
    for (const auto& href : recordedHrefs)
        links.push_back(CanonicalLink{.href = href});
    return links;
}

void CanonicalLink::writeJSON(JSONOutput& out) const {
    out.beginObject();
    json::field(out, "href", href);
    json::field(out, "inBody", inBody);
    json::field(out, "ignoredAttributes", ignoredAttributes);
    json::fieldIfPresent(out, "ignoredAttributeValues", ignoredAttributeValues);
    out.endObject();
}

Json CanonicalLink::toJSON() const {
    return json::tree(*this);
}

CanonicalLink CanonicalLink::readJSON(JSONReader& in) {
    return json::readObject<CanonicalLink>(
        in, json::requiredMember("href", &CanonicalLink::href),
        json::requiredMember("inBody", &CanonicalLink::inBody),
        json::requiredMember("ignoredAttributes", &CanonicalLink::ignoredAttributes),
        json::optionalMember("ignoredAttributeValues", &CanonicalLink::ignoredAttributeValues));
}

CanonicalLink CanonicalLink::fromJSON(const Json& json) {
    return json::readTree<CanonicalLink>(json);
}

} // namespace vantorel
