#pragma once

// The pieces of a composed sentence joined with a separator.

#include <string>
#include <string_view>
#include <vector>

namespace vantorel {

// Pieces are std::string or std::string_view.
template <typename Piece>
std::string joinedText(const std::vector<Piece>& pieces, std::string_view separator) {
    std::string text;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            text += separator;
        text += pieces[i];
    }
    return text;
}

} // namespace vantorel
