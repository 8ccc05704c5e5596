#pragma once

// An element that navigates in a way search crawlers cannot follow: an
// onclick or data-attribute target, a javascript: href, or a client-side
// hash route.

#include <VantorelCore/Findings/EvidenceValue.h>
#include <VantorelCore/JSON/JSON.h>
#include <VantorelCore/JSON/JSONOutput.h>
#include <VantorelCore/Site/PageRecordTypes.h>
#include <VantorelCore/Support/RawValueEnum.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vantorel {

struct NavigationElement {
    // Ordered by declaration: anchorWithoutHref lowest, hashRoute highest.
    enum class Kind {
        anchorWithoutHref,
        anchorFragmentHref,
        anchorJavaScriptHref,
        scriptNavigation,
        hashRoute
    };

    Kind kind = Kind::anchorWithoutHref;
    std::string element;   // tag name
    std::string attribute; // "href", "onclick", "data-href", "data-url" or "data-link"
    std::string value;     // collapsed, cut to 300 characters
    std::optional<std::int64_t> valueLength; // the full length in characters when cut
    // The absolute URL navigated to; for a hash route the href before "#".
    std::string target;
    std::optional<std::string> route; // hash routes only: from "#" on, cut to 300 characters
    std::optional<std::string> text;  // reserved; the extractor leaves it absent
    std::optional<LinkSource> source; // set by the merge

    bool operator==(const NavigationElement&) const = default;

    static bool isAnchor(Kind kind) {
        return kind == Kind::anchorWithoutHref || kind == Kind::anchorFragmentHref ||
               kind == Kind::anchorJavaScriptHref;
    }

    // Kind, element, attribute, value, target and route joined by U+001F.
    std::string mergeKey() const;

    // The element as one record of a finding's evidence; absent values are null.
    EvidenceRecord evidenceRecord() const;

    static std::vector<NavigationElement> merge(const std::vector<NavigationElement>& served,
                                                const std::vector<NavigationElement>& rendered);

    Json toJSON() const;

    void writeJSON(JSONOutput& out) const;
    static NavigationElement fromJSON(const Json& json);
};

template <>
struct EnumTable<NavigationElement::Kind> {
    using Kind = NavigationElement::Kind;
    static constexpr std::array entries{
        EnumEntry{Kind::anchorWithoutHref, "anchor_without_href"},
        EnumEntry{Kind::anchorFragmentHref, "anchor_fragment_href"},
        EnumEntry{Kind::anchorJavaScriptHref, "anchor_javascript_href"},
        EnumEntry{Kind::scriptNavigation, "script_navigation"},
        EnumEntry{Kind::hashRoute, "hash_route"},
    };
};

} // namespace vantorel
