#pragma once

// robots.txt path patterns: their percent-encoded form and the wildcard
// match ("*" any run of bytes, a final "$" anchors at the end).

#include <string>
#include <string_view>

namespace vantorel::RobotsPattern {

// Percent-encodes every byte outside the URL-path characters and "%" and "?"
// (so escapes already written stay as they are), with upper-case hexadecimal:
// "é" becomes "%C3%A9", ";" becomes "%3B".
std::string encoded(std::string_view text);
// The same, without a copy when nothing needs encoding: the text itself, or
// its encoded form held in `storage`.
std::string_view encoded(std::string_view text, std::string& storage);

// Whether an encoded pattern matches an encoded match path. Without a final
// "$" the pattern has to match a prefix of the path only. Runs in time linear
// in the lengths of both, however many stars the pattern holds.
bool encodedPatternMatches(std::string_view pattern, std::string_view path);

// A quick test before encoding a whole pattern: false when the pattern's
// part before its first "*" (or final "$"), once encoded, is not a prefix of
// the encoded path, so the pattern cannot match. Costs no more than that part.
bool literalStartAgrees(std::string_view pattern, std::string_view encodedPath);

} // namespace vantorel::RobotsPattern
