#pragma once

// The crawler's small URL builders: the address of a site file on a URL's
// origin, the origin key under which the robots.txt cache and the rate
// limiter keep their entries, the key of a page URL, and the one test that
// keeps a fetch on its origin. Pure functions, safe on any thread.

#include <VantorelCore/URL/URL.h>

#include <string>
#include <string_view>

namespace vantorel {

// The URL's scheme and host lower-cased, its port exactly as written (none
// when it names none) and `path`, without user, password, query or
// fragment. Callers pass parsed http(s) URLs and paths that begin with "/";
// should the parts form no URL all the same, the URL comes back unchanged.
URL originURL(const URL& url, std::string_view path);

// The absolute string of originURL(url, "/"): "https://example.com:8443/".
std::string originKey(const URL& url);

// The key under which pages, hops and final URLs are recorded and compared:
// the normalised string of the URL, or its absolute string when it has none
// (without user name and password either way).
std::string urlKey(const URL& url);

// Whether `candidate` stays on the origin of `origin`: the same host (whole,
// case aside) and the same origin root, ports compared as written. The one
// change accepted is the move from http (port absent or 80) to https (port
// absent or 443). A URL without host never stays.
bool staysOnOrigin(const URL& candidate, const URL& origin);

} // namespace vantorel
