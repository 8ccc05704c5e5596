#pragma once

// The standard text order: ascending by Unicode scalar values after
// canonical (NFC) normalisation, so that plain ASCII sorts in byte order.
// Two texts are equal in it when they are canonically equivalent. No case
// folding, trimming or URL normalisation takes place. Every function takes
// valid UTF-8 and may be called from any thread.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel::Text {

// The form the order compares: the text in NFC. Texts with equal keys are
// canonically equivalent, and keys compare byte-wise in the standard order
// (UTF-8 byte order is scalar order), so a key serves hash maps and sorts.
std::string standardOrderKey(std::string_view text);
// The key when it differs from the text itself; nothing for ASCII and other
// texts already in NFC, so that callers can keep a view of the text instead
// of a copy.
std::optional<std::string> standardOrderKeyIfDifferent(std::string_view text);

bool standardOrderLess(std::string_view a, std::string_view b);
bool standardOrderEqual(std::string_view a, std::string_view b);

// Stable; each text is normalised once, not once per comparison.
void sortInStandardOrder(std::vector<std::string>& texts);

} // namespace vantorel::Text
