#pragma once

// A text token with its white space collapsed, read once for every reader
// that takes it: the visible text (words, characters, content hash, page
// text) and the capped texts of links, buttons and titles. ASCII, most of
// any page, is collapsed, counted, hashed and fed to the word counter in
// one pass over its bytes.

#include <VantorelCore/Page/WordCounter.h>
#include <VantorelCrawler/HTML/ExtractorText.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace vantorel::HTMLExtractor {

struct CollapsedText {
    std::string_view text; // white space collapsed; no blank at either end
    // Characters of text; counted only for ASCII text and for a read that
    // fed a word counter.
    std::int64_t characters = 0;
    bool ascii = true;                 // text holds ASCII only
    bool empty = true;                 // the token itself was empty
    bool startsWithWhitespace = false; // the token's first character is white space
    bool endsWithWhitespace = false;   // and its last

    // What a visible token goes to besides the collapsed text.
    struct Visible {
        WordCounter& words; // fed the token, as feed() would
        ContentHash& hash;  // given the collapsed text
    };

    // Collapses the token into `room`: the returned text points into it,
    // and the room may hold more than that text.
    static CollapsedText read(std::string_view token, std::string& room,
                              const Visible* visible = nullptr);
};

} // namespace vantorel::HTMLExtractor
