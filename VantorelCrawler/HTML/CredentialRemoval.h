#pragma once

// User names and passwords never leave a page in the URLs recorded as
// written (image sources that did not resolve, canonical hrefs, hreflang
// and pagination hrefs, og:url contents).

#include <string>
#include <string_view>

namespace vantorel::HTMLExtractor {

// The href without the user information after a leading "http:" or "https:"
// (and any slashes or backslashes), nor after any two slashes or backslashes
// anywhere in it; tabs and line breaks go too when something was removed.
// Unchanged when it holds none. Never keeps credentials: should the search
// give up, everything up to the last "@" is dropped instead.
std::string removingCredentials(std::string_view href);

} // namespace vantorel::HTMLExtractor
