#pragma once

// Judgements and texts over a page's recorded redirect hops, in the order the
// crawler followed them. They take the page record's `redirects`, `finalURL`,
// `statusCode` and `redirectStop`.

#include <VantorelCore/HTTPFacts/RedirectStop.h>
#include <VantorelCore/HTTPFacts/ResolvedRedirectHop.h>
#include <VantorelCore/Site/PageRecordTypes.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel {

// A redirect status between a URL with a web scheme and a target with one;
// a hop without a recorded target never is.
bool isClassifiableRedirect(const RedirectHop& hop);
bool isHTTPToHTTPS(const RedirectHop& hop);

// Each hop numbered from 1, its missing target taken from the next hop's url
// or, for the last hop, the page's final URL.
std::vector<ResolvedRedirectHop> resolvedRedirectHops(const std::vector<RedirectHop>& hops,
                                                      std::string_view finalURL);
std::vector<ResolvedRedirectHop> classifiableRedirectHops(const std::vector<RedirectHop>& hops,
                                                          std::string_view finalURL);
// The first hop, when it is classifiable.
std::optional<ResolvedRedirectHop>
firstClassifiableRedirectHop(const std::vector<RedirectHop>& hops, std::string_view finalURL);
std::vector<ResolvedRedirectHop> httpToHTTPSRedirectHops(const std::vector<RedirectHop>& hops,
                                                         std::string_view finalURL);

// At least RedirectLimits::chromeFailingHop recorded hops.
bool hasTooManyRedirects(const std::vector<RedirectHop>& hops);
bool endsOnRedirectStatus(std::int64_t finalStatusCode);

// "permanent", "temporary" or "other" when every hop agrees, "mixed"
// otherwise; none without hops.
std::optional<std::string> chainPermanence(const std::vector<RedirectHop>& hops);

// "301 http://a/ → 302 http://b/ → https://c/", the final URL abbreviated.
std::string redirectChainText(const std::vector<RedirectHop>& hops, std::string_view finalURL);

// The pages screen's lines: one per hop, then the stop when there is one.
std::vector<std::string> redirectDetailLines(const std::vector<RedirectHop>& hops,
                                             std::string_view finalURL,
                                             const std::optional<RedirectStop>& stop);

} // namespace vantorel
