#pragma once

// A text cut at a separator. Where a format has its own rules (a set of
// white-space characters, quoted pieces, whole graphemes, several kinds of
// line break), it keeps its own splitter beside its parser.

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

// Every piece between the separators, empty ones kept: a text with n
// separators gives n + 1 pieces, and the empty text one empty piece. The
// separator is not empty.
inline std::vector<std::string_view> splitKeepingEmpty(std::string_view text,
                                                       std::string_view separator) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        if (end == std::string_view::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, end - start));
        start = end + separator.size();
    }
}

} // namespace vantorel
