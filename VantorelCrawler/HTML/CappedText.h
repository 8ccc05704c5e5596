#pragma once

// A text collected from many pieces (the text tokens inside a link, a
// button or a title) up to a cap on its characters. It is collected with
// its white space collapsed, as it will be recorded, so indentation and the
// line breaks around an inline icon do not use up the cap before the words.

#include <VantorelCrawler/HTML/CollapsedText.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace vantorel::HTMLExtractor {

struct CappedText {
    std::string text;            // white space collapsed; no blank at either end
    std::int64_t characters = 0; // in text; at the cap or more it takes no more
    // A short stand-in for the last character of text that a following
    // piece joins exactly as it would join that character.
    std::string lastCharacter;
    // White space after text, kept as one blank once more text follows.
    bool pendingBlank = false;

    // Takes the first `cap` characters of the piece, collapsed, while the
    // text holds fewer than `cap` characters.
    void append(std::string_view piece, std::int64_t cap);
    // The same for a piece collapsed already.
    void append(const CollapsedText& piece, std::int64_t cap);
};

} // namespace vantorel::HTMLExtractor
