#pragma once

// User names and passwords never leave a page in the URLs recorded as
// written (image sources that did not resolve, lazy-loading image
// attributes, canonical hrefs, hreflang and pagination hrefs, og:url
// contents, navigation values).

#include <string>
#include <string_view>

namespace vantorel::HTMLExtractor {

// The href without user information, by the same removal hreflang hrefs get
// (HreflangValue::removingCredentials). Where that removal gives up, the
// value is kept with everything up to its last "@" dropped, so a recorded
// value never keeps credentials and is never lost.
std::string removingCredentials(std::string_view href);

} // namespace vantorel::HTMLExtractor
