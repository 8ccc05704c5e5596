#pragma once

// Counts words in any script. Spaces separate words in most languages, but
// Chinese and Japanese have none, and Thai, Lao, Khmer and Myanmar put
// spaces only between phrases: each ideograph counts as a word, and so does
// each unsegmented run. The HTML extractor feeds one counter per document
// with its visible text and ends the current word at block boundaries.

#include <VantorelCore/Page/WordCount.h>

#include <array>
#include <optional>
#include <string_view>

namespace vantorel {

class WordCounter {
public:
    enum class CharacterClass {
        separator,
        ignorable, // format characters: soft hyphen, zero width joiner and the like
        joinerAny,
        joinerDigits,
        wordCharacter,
        digit, // a decimal digit, a word character
        ideograph,
        unsegmented,
    };

    // Consumes every character (extended grapheme cluster) of the text in order.
    void feed(std::string_view text);
    // One step for one character.
    void consume(std::string_view character);
    // Ends the current word or run, as a block boundary does.
    void endRun();

    const WordCount& result() const { return m_result; }

    static CharacterClass classify(char32_t codePoint);

private:
    enum class State { none, word, unsegmented };

    // A joining character inside a word that waits for the next character.
    enum class Joiner {
        any,    // joins any two word characters
        digits, // joins two digits only
    };

    static const std::array<CharacterClass, 128>& asciiClasses();
    void consumeClass(CharacterClass characterClass);
    void countWord();

    State m_state = State::none;
    std::optional<Joiner> m_pending;
    bool m_lastWasDigit = false;
    WordCount m_result;
};

} // namespace vantorel
