#pragma once

// Finds where canonical links, robots meta elements and JSON-LD scripts sit
// in the bytes of a served HTML body, so the analysis can tell whether they
// lie before Googlebot's fetch limit. Runs only on very large pages: one pass,
// no copies of the body, at most 20 elements per kind kept.

#include <VantorelCore/HTTPFacts/MarkupPositions.h>

#include <optional>
#include <string_view>

namespace vantorel {

// The body as UTF-8 text, leaving out an incomplete character at the very end
// (a body cut at the transport's cap may end inside one). Nothing when the
// rest is not valid UTF-8. The text is a prefix of the body, so its byte
// offsets are the body's.
std::optional<std::string_view> decodeUTF8IgnoringCutTail(std::string_view body);

// Pure; never fails.
MarkupPositions scanMarkupPositions(std::string_view body);

} // namespace vantorel
