#pragma once

// The pages an alternate-language declaration of a page points to. Pure
// functions, safe on any thread.

#include <VantorelCore/Page/PageSnapshot.h>
#include <VantorelCore/Site/PageRecordTypes.h>

#include <optional>
#include <string>
#include <vector>

namespace vantorel::HreflangValue {

// The absolute http or https URL an alternate of the page names, resolved
// against the page's final URL; nothing when it does not resolve to one
// with a host, or names Cloudflare's e-mail protection path.
std::optional<std::string> resolvedTarget(const HreflangAlternate& alternate,
                                          const PageSnapshot& page);

// The distinct targets of the page's alternates (those of the analysed
// page, then those of the served HTML of a rendering), in first-seen order,
// never the page's own URL or final URL.
std::vector<std::string> targetURLs(const PageSnapshot& page);

} // namespace vantorel::HreflangValue
