#pragma once

// A page's <meta http-equiv="refresh">: the content parser, the record the
// extractor stores, and which refresh counts as the page's redirect.

#include <VantorelCore/Findings/EvidenceSource.h>
#include <VantorelCore/JSON/JSON.h>
#include <VantorelCore/JSON/JSONOutput.h>
#include <VantorelCore/JSON/JSONReader.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel {

struct MetaRefresh {
    std::int64_t delay = 0;            // seconds, 0 to maxDelay
    std::optional<std::string> target; // normalised absolute URL, when it resolved
    std::string content;               // the content attribute, redacted and cut
    bool inHead = false;

    bool operator==(const MetaRefresh&) const = default;

    static constexpr std::int64_t maxDelay = 2147483647;

    struct Parsed {
        std::int64_t delay = 0;
        std::optional<std::string> url; // as written; absent when none or empty
        bool operator==(const Parsed&) const = default;
    };

    // Reads a content value the way browsers do; nothing when it declares no
    // refresh. Never throws.
    static std::optional<Parsed> parse(std::string_view content);

    // A refresh with a delay is a temporary redirect, one without a permanent one.
    bool isTemporary() const { return delay != 0; }

    // The page detail line: "Served HTML: after 0 s → https://… (permanent;
    // in <body>)", or for a refresh without target 'reloads the page ("30")'.
    std::string displayText(std::string_view label, std::string_view finalURL) const;

    // The page detail lines of a page: the served HTML's refresh, then for a
    // rendered page the rendered document's. `analysed` is the page's own
    // refresh (the rendered one when `rendered`), `served` the served HTML's.
    static std::vector<std::string> descriptions(std::string_view finalURL,
                                                 const std::optional<MetaRefresh>& analysed,
                                                 bool rendered,
                                                 const std::optional<MetaRefresh>& served);

    Json toJSON() const;

    void writeJSON(JSONOutput& out) const;
    static MetaRefresh fromJSON(const Json& json);
    static MetaRefresh readJSON(JSONReader& in);
};

// The refresh that counts as a page's redirect and the HTML it was judged
// from. A refresh is a redirect when it has a target other than the final
// URL.
struct MetaRefreshRedirect {
    MetaRefresh refresh;
    EvidenceSource source = EvidenceSource::rawHTML;
    bool operator==(const MetaRefreshRedirect&) const = default;
};

// `analysed` is the page's own refresh (the rendered one when `rendered`),
// `served` the served HTML's of a rendered page.
std::optional<MetaRefreshRedirect> metaRefreshRedirect(std::string_view finalURL,
                                                       const std::optional<MetaRefresh>& analysed,
                                                       bool rendered,
                                                       const std::optional<MetaRefresh>& served);

} // namespace vantorel
