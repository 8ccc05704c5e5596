#pragma once

#include <string>
#include <string_view>

namespace vantorel {

// The short form of a URL in tables and lists: the decoded path (at least
// "/") and, when there is a query, "?" and the decoded query. Text that is
// not an RFC 3986 reference comes back unchanged.
std::string displayPath(std::string_view url);

} // namespace vantorel
