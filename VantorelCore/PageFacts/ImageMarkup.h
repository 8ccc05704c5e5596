#pragma once

// The attributes of one <img> that the image checks judge.

#include <VantorelCore/JSON/JSON.h>
#include <VantorelCore/JSON/JSONOutput.h>
#include <VantorelCore/JSON/JSONReader.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace vantorel {

struct ImageMarkup {
    bool hasSrc = false;    // a src that is not blank
    bool hasSrcset = false; // its own srcset, or one of a <picture> source before it
    std::optional<std::string> placeholderAttribute; // first of placeholderAttributes with a value
    std::optional<std::string> placeholderValue;     // collapsed, cut to 300 characters
    std::optional<std::string> loading;              // trimmed, lower-cased
    std::optional<std::string> width;                // collapsed, cut to 300 characters
    std::optional<std::string> height;
    std::optional<bool> inert; // true inside an inert subtree; never recorded false

    bool operator==(const ImageMarkup&) const = default;

    static constexpr std::array<std::string_view, 5> placeholderAttributes{
        "data-src", "data-srcset", "data-lazy-src", "data-lazy-srcset", "data-original"};

    // Shows its URL only to a script: no src or srcset, a placeholder
    // attribute, and no native lazy loading.
    bool isScriptLazyLoaded() const;
    bool isMissingDimensions() const;
    // A width or height of at most 2 (a "px" suffix allowed).
    bool isTinyPlaceholder() const;

    Json toJSON() const;

    void writeJSON(JSONOutput& out) const;
    static ImageMarkup fromJSON(const Json& json);
    static ImageMarkup readJSON(JSONReader& in);
};

} // namespace vantorel
