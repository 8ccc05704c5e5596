#pragma once

// The pieces of a composed sentence joined with a separator.

#include <initializer_list>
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

// For a list written in place: joinedText({a, b, c}, ", ").
inline std::string joinedText(std::initializer_list<std::string_view> pieces,
                              std::string_view separator) {
    return joinedText(std::vector<std::string_view>(pieces), separator);
}

} // namespace vantorel
