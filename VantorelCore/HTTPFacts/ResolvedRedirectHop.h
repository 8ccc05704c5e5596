#pragma once

// One hop of a page's redirect chain with its target worked out: numbered
// from 1, made on demand and never stored.

#include <VantorelCore/HTTPFacts/RedirectNormalization.h>
#include <VantorelCore/HTTPFacts/RedirectPermanence.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>

namespace vantorel {

struct ResolvedRedirectHop {
    std::int64_t index = 0;
    std::string url;
    std::int64_t statusCode = 0;
    std::string target;
    // The full character count of the target.
    std::int64_t targetLength = 0;

    bool operator==(const ResolvedRedirectHop&) const = default;

    RedirectPermanence permanence() const { return redirectPermanence(statusCode); }
    std::optional<std::set<RedirectNormalization>> normalizations() const {
        return redirectNormalizations(url, target);
    }
    // A temporary redirect that only normalises the URL.
    bool isTemporaryNormalization() const;
    // A plain prefix test on the texts, without parsing.
    bool isHTTPSToHTTP() const;
    bool targetIsTooLong() const;

    // "301 Moved Permanently: http://a/ → https://a/"
    std::string summary() const;
    // "1. 301 Moved Permanently: http://a/ → https://a/ (permanent; normalizes http → https)"
    std::string detailLine() const;
};

} // namespace vantorel
