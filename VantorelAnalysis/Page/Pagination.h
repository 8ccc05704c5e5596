#pragma once

// The page numbers of paginated URLs: a query parameter ("page", "p",
// "paged", "pg") or a path segment after "page" holding a number above 1,
// and the URL of the sequence's first page. Read by the canonical checks
// (a page 3 whose canonical is page 1) and the load-more hygiene check (a
// link to a further page). Pure functions, safe on any thread.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace vantorel::Pagination {

// Compared lower-cased.
const std::set<std::string, std::less<>>& parameterNames();

// The first query item with a pagination name decides: its value when that
// is an integer above 1; otherwise the path is looked at, the integer above
// 1 that follows the last "page" segment. Nothing for a URL that does not
// parse or carries no page number.
std::optional<std::int64_t> pageNumber(std::string_view url);

// The URL without its page number, normalised: the pagination parameters
// dropped (and the query with them when nothing else remains), or the last
// "page" segment and the one after it removed from the path. Nothing when
// the URL has no page number.
std::optional<std::string> firstPageURL(std::string_view url);

// Whether `target` is the first page of the sequence `url` belongs to: its
// firstPageURL, or the same URL with every pagination parameter set to 1.
bool isFirstPage(std::string_view target, std::string_view url);

} // namespace vantorel::Pagination
