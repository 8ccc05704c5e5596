#pragma once

// The Content-Signal response header of a page: read as a Content-Signal
// statement that belongs to no robots.txt group, and shown on the page detail.

#include <VantorelCore/Robots/ContentSignal.h>

#include <optional>
#include <string>
#include <string_view>

namespace vantorel {

struct PageSnapshot;

// Line 0, the whole value as text, no user agents; absent without a value.
std::optional<ContentSignal> contentSignalFromHeader(std::optional<std::string_view> value);

// The page detail text of the captured header; absent when the fetch got no
// response.
std::optional<std::string> contentSignalHeaderSummary(const PageSnapshot& page);

} // namespace vantorel
