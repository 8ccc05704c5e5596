#pragma once

// One <link rel="canonical"> element as the extractor met it. Only honoured
// elements (in <head>, none of the ignored attributes) count as canonical
// declarations anywhere in the system.

#include <VantorelCore/JSON/JSON.h>
#include <VantorelCore/JSON/JSONOutput.h>
#include <VantorelCore/JSON/JSONReader.h>

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel {

struct CanonicalLink {
    std::string href;
    bool inBody = false; // outside <head>
    // The names of ignoredAttributeNames the element carries, in that order.
    std::vector<std::string> ignoredAttributes;
    // Their values by name; absent when the element carries none of them.
    std::optional<std::map<std::string, std::string>> ignoredAttributeValues;

    bool operator==(const CanonicalLink&) const = default;

    static constexpr std::array<std::string_view, 4> ignoredAttributeNames{"hreflang", "lang",
                                                                           "media", "type"};

    // The detail of the missing-canonical finding for a page that declares
    // no canonical at all. The evidence display recognises that finding by
    // it, so this is the one place the text is written.
    static constexpr std::string_view missingDetail =
        "No <link rel=\"canonical\"> and no canonical Link header.";

    bool isHonored() const { return !inBody && ignoredAttributes.empty(); }

    // "/a", "/a (outside <head>, ignored)", "/a (has hreflang, media, ignored)".
    std::string evidenceLine() const;

    // The hrefs of the honoured links, trimmed, empty ones dropped.
    static std::vector<std::string> honoredHrefs(const std::vector<CanonicalLink>& links);

    // One line per link, then one per Link header target, or "None".
    static std::string evidenceText(const std::vector<CanonicalLink>& links,
                                    const std::vector<std::string>& headers);

    // The canonical link elements of a document record: its recorded links,
    // or for records stored before those existed, one honoured head element
    // per recorded href.
    static std::vector<CanonicalLink>
    elements(const std::optional<std::vector<CanonicalLink>>& recordedLinks,
             const std::vector<std::string>& recordedHrefs);

    Json toJSON() const;

    void writeJSON(JSONOutput& out) const;
    static CanonicalLink fromJSON(const Json& json);
    static CanonicalLink readJSON(JSONReader& in);
};

} // namespace vantorel
