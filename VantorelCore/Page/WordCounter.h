#pragma once

// Counts words in any script. Spaces separate words in most languages, but
// Chinese and Japanese have none, and Thai, Lao, Khmer and Myanmar put
// spaces only between phrases: each ideograph counts as a word, and so does
// each unsegmented run. The HTML extractor feeds one counter per document
// with its visible text and ends the current word at block boundaries.

#include <VantorelCore/Page/WordCount.h>
#include <VantorelCore/Support/Saturating.h>

#include <array>
#include <cstdint>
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
    // feed() for text of ASCII bytes only, handing each byte on to
    // visit(byte, its class) as well, in order: a reader that walks the
    // bytes anyway counts the words in the same pass. ASCII bytes are
    // characters of their own (see feed).
    template <typename Visit>
    void feedASCII(std::string_view text, Visit&& visit);
    // One step for one character.
    void consume(std::string_view character);
    // Ends the current word or run, as a block boundary does.
    void endRun();

    const WordCount& result() const { return m_progress.result; }

    static CharacterClass classify(char32_t codePoint);

private:
    enum class State : std::uint8_t { none, word, unsegmented };

    // A joining character inside a word that waits for the next character.
    enum class Joiner : std::uint8_t {
        none,
        any,    // joins any two word characters
        digits, // joins two digits only
    };

    // Where the count stands: a plain value, so a loop can keep it in
    // registers.
    struct Progress {
        State state = State::none;
        Joiner pending = Joiner::none;
        bool lastWasDigit = false;
        WordCount result;
    };

    static const std::array<CharacterClass, 128>& asciiClasses();
    static void consumeClass(Progress& progress, CharacterClass characterClass);
    static void endRun(Progress& progress) {
        progress.state = State::none;
        progress.pending = Joiner::none;
    }

    Progress m_progress;
};

// In line, for feedASCII's loop.
inline void WordCounter::consumeClass(Progress& progress, CharacterClass characterClass) {
    const auto countWord = [&] {
        progress.result.words = saturatingAdd<std::int64_t>(progress.result.words, 1);
    };
    switch (characterClass) {
    case CharacterClass::separator:
        endRun(progress);
        break;
    case CharacterClass::ignorable:
        break;
    case CharacterClass::joinerAny:
        if (progress.state == State::word && progress.pending == Joiner::none)
            progress.pending = Joiner::any;
        else
            endRun(progress);
        break;
    case CharacterClass::joinerDigits:
        if (progress.state == State::word && progress.pending == Joiner::none &&
            progress.lastWasDigit)
            progress.pending = Joiner::digits;
        else
            endRun(progress);
        break;
    case CharacterClass::wordCharacter:
    case CharacterClass::digit: {
        const bool isDigit = characterClass == CharacterClass::digit;
        if (progress.state != State::word || (progress.pending == Joiner::digits && !isDigit))
            countWord();
        progress.state = State::word;
        progress.pending = Joiner::none;
        progress.lastWasDigit = isDigit;
        break;
    }
    case CharacterClass::ideograph:
        countWord();
        progress.result.ideographs = saturatingAdd<std::int64_t>(progress.result.ideographs, 1);
        endRun(progress);
        break;
    case CharacterClass::unsegmented:
        if (progress.state != State::unsegmented) {
            countWord();
            progress.result.unsegmentedRuns =
                saturatingAdd<std::int64_t>(progress.result.unsegmentedRuns, 1);
        }
        progress.state = State::unsegmented;
        progress.pending = Joiner::none;
        break;
    }
}

template <typename Visit>
void WordCounter::feedASCII(std::string_view text, Visit&& visit) {
    const auto& classes = asciiClasses();
    // A copy that nothing else can reach, so bytes the visitor writes
    // elsewhere do not make the loop store and reload it.
    Progress progress = m_progress;
    const auto inWord = [](CharacterClass c) {
        return c == CharacterClass::wordCharacter || c == CharacterClass::digit;
    };
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        CharacterClass characterClass = classes[byte];
        // Separators, the most common step, and the first letter or digit
        // of a word in line: a jump through the step's table for every
        // blank costs more than the step.
        if (characterClass == CharacterClass::separator) {
            endRun(progress);
        } else if (inWord(characterClass)) {
            const bool isDigit = characterClass == CharacterClass::digit;
            if (progress.state != State::word || (progress.pending == Joiner::digits && !isDigit))
                progress.result.words = saturatingAdd<std::int64_t>(progress.result.words, 1);
            progress.state = State::word;
            progress.pending = Joiner::none;
        } else {
            consumeClass(progress, characterClass);
        }
        visit(byte, characterClass);
        ++i;
        if (!inWord(characterClass))
            continue;
        // Inside a word, with no joiner pending, further letters and
        // digits change only whether the last one was a digit.
        for (; i < text.size(); ++i) {
            const auto next = static_cast<unsigned char>(text[i]);
            const CharacterClass nextClass = classes[next];
            if (!inWord(nextClass))
                break;
            visit(next, nextClass);
            characterClass = nextClass;
        }
        progress.lastWasDigit = characterClass == CharacterClass::digit;
    }
    m_progress = progress;
}

} // namespace vantorel
