#pragma once

// The URL references in CSS written into a page (style elements and style
// attributes): images of the image properties, @import rules and @font-face
// sources. A small tokenizer after CSS Syntax Level 3, for the token kinds
// needed here, and a statement scanner that tracks just enough structure
// (blocks, at-rules, property names, function nesting) to know what each URL
// means. One forward pass; never fails.

#include <VantorelCore/PageFacts/HTTPSubresource.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel::InlineCSS {

struct Reference {
    std::string value; // as written, escapes resolved; not trimmed, possibly empty
    HTTPSubresource::Kind kind = HTTPSubresource::Kind::cssImage; // cssImage, cssImport or font
    // The property name for an image, "@import" or "@font-face".
    std::string place;

    bool operator==(const Reference&) const = default;
};

// The properties whose URLs are images; no other property counts.
inline constexpr std::array<std::string_view, 8> imageProperties{
    "background", "background-image", "border-image", "border-image-source",
    "list-style", "list-style-image", "content",      "cursor"};

// The references of a style element's text (false) or of a style
// attribute's value (true), in the order they occur.
std::vector<Reference> references(std::string_view css, bool isStyleAttribute);

} // namespace vantorel::InlineCSS
