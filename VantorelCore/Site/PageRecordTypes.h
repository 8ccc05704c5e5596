#pragma once

// Small records of the page snapshot that other records reuse with the same
// JSON forms: the link source mark, the truncation kinds, a redirect hop and
// an hreflang alternate. The snapshot names them PageSnapshot::LinkSource,
// PageSnapshot::Truncation, PageSnapshot::RedirectHop and
// PageSnapshot::HreflangAlternate.

#include <VantorelCore/JSON/JSON.h>
#include <VantorelCore/JSON/JSONOutput.h>
#include <VantorelCore/JSON/JSONReader.h>
#include <VantorelCore/Support/RawValueEnum.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vantorel {

// Where a link or reference of a rendered page was found. One byte, so
// that beside a link's flag it fits in the room the link's text leaves: a
// large scan holds its pages' links by the hundred thousand.
enum class LinkSource : std::uint8_t {
    raw,      // the served HTML only
    rendered, // the rendered document only
    both,
};

template <>
struct EnumTable<LinkSource> {
    static constexpr std::array entries{
        EnumEntry{LinkSource::raw, "raw"},
        EnumEntry{LinkSource::rendered, "rendered"},
        EnumEntry{LinkSource::both, "both"},
    };
};

// The lists a page record may have cut at a limit. Kinds compare by their
// declaration order (body < links < ... < httpSubresources).
enum class Truncation {
    body,
    links,
    images,
    headings,
    jsonLD,
    hreflang,
    canonicals,
    robotsMeta,
    socialTags,
    resources,
    navigationElements,
    httpSubresources,
};

template <>
struct EnumTable<Truncation> {
    static constexpr std::array entries{
        EnumEntry{Truncation::body, "body"},
        EnumEntry{Truncation::links, "links"},
        EnumEntry{Truncation::images, "images"},
        EnumEntry{Truncation::headings, "headings"},
        EnumEntry{Truncation::jsonLD, "json_ld"},
        EnumEntry{Truncation::hreflang, "hreflang"},
        EnumEntry{Truncation::canonicals, "canonicals"},
        EnumEntry{Truncation::robotsMeta, "robots_meta"},
        EnumEntry{Truncation::socialTags, "social_tags"},
        EnumEntry{Truncation::resources, "resources"},
        EnumEntry{Truncation::navigationElements, "navigation_elements"},
        EnumEntry{Truncation::httpSubresources, "http_subresources"},
    };
};

// One redirect response that was followed.
struct RedirectHop {
    // The most characters of a target that are kept.
    static constexpr std::int64_t maxTargetCharacters = 8192;

    std::string url; // the URL that answered with the redirect
    std::int64_t statusCode = 0;
    // Where its Location points, resolved against url; absent when no usable
    // Location was given.
    std::optional<std::string> target;
    // The full length of the target in characters, present only when target
    // was cut to maxTargetCharacters.
    std::optional<std::int64_t> targetLength;

    // A hop whose target keeps at most maxTargetCharacters characters, with
    // the full count in targetLength when it was cut.
    static RedirectHop keepingTarget(std::string url, std::int64_t statusCode,
                                     std::optional<std::string> target);

    bool operator==(const RedirectHop&) const = default;

    Json toJSON() const;

    void writeJSON(JSONOutput& out) const;
    static RedirectHop fromJSON(const Json& json);
    static RedirectHop readJSON(JSONReader& in);
};

// One alternate-language declaration of a page (a link element or the HTTP
// Link header); sitemap hreflang entries reuse it.
struct HreflangAlternate {
    enum class Source {
        httpLinkHeader, // absent: an HTML link element
    };

    std::string lang; // the hreflang value
    std::string href; // the alternate URL as recorded
    // The href as written, kept when resolving changed it.
    std::optional<std::string> writtenHref;
    std::optional<Source> source;

    // "http_link_header" for the Link header, else "html".
    std::string_view sourceLabel() const;
    const std::string& hrefAsWritten() const { return writtenHref ? *writtenHref : href; }

    bool operator==(const HreflangAlternate&) const = default;

    Json toJSON() const;

    void writeJSON(JSONOutput& out) const;
    static HreflangAlternate fromJSON(const Json& json);
    static HreflangAlternate readJSON(JSONReader& in);
};

template <>
struct EnumTable<HreflangAlternate::Source> {
    static constexpr std::array entries{
        EnumEntry{HreflangAlternate::Source::httpLinkHeader, "http_link_header"},
    };
};

} // namespace vantorel
