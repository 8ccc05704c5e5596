#pragma once

// A text cut at a separator character.

#include <algorithm>
#include <string_view>
#include <vector>

namespace vantorel {

// The pieces between the separators, leaving out empty ones; views into text.
inline std::vector<std::string_view> splitDroppingEmpty(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(separator, start), text.size());
        if (end > start)
            pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

} // namespace vantorel
