#pragma once

#include <string_view>

namespace vantorel {

// A symbol by its symbol-set name and the fixed colour that carries its
// meaning; the widgets map the tint to the palette.
struct TintedSymbol {
    enum class Tint { green, red, orange, blue, pink, secondary };

    std::string_view name;
    Tint tint = Tint::secondary;

    bool operator==(const TintedSymbol&) const = default;
};

} // namespace vantorel
