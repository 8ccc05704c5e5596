#include <VantorelCore/PageFacts/LanguageTag.h>
#include <VantorelCore/Text/SplitText.h>
#include <VantorelCore/Text/Trim.h>
#include <VantorelCore/Text/Unicode.h>

#include <algorithm>
#include <vector>

namespace vantorel {

namespace {

bool isASCIILetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isASCIIDigit(char c) {
    return c >= '0' && c <= '9';
}

bool allLetters(std::string_view s) {
    return std::all_of(s.begin(), s.end(), isASCIILetter);
}

bool allDigits(std::string_view s) {
    return std::all_of(s.begin(), s.end(), isASCIIDigit);
}

bool lengthBetween(std::string_view s, std::size_t low, std::size_t high) {
    return s.size() >= low && s.size() <= high;
}

// Reads the subtags in their fixed order: language, extended languages,
// script, region, variants, extensions, private use.
bool isWellFormedSequence(const std::vector<std::string_view>& subtags) {
    std::size_t i = 0;
    const std::size_t count = subtags.size();
    const auto privateUseReachesEnd = [&](std::size_t from) {
        if (from >= count)
            return false;
        for (std::size_t j = from; j < count; ++j) {
            if (!lengthBetween(subtags[j], 1, 8))
                return false;
        }
        return true;
    };

    if (subtags[0] == "x")
        return privateUseReachesEnd(1);

    if (!(lengthBetween(subtags[0], 2, 3) && allLetters(subtags[0])))
        return false;
    ++i;
    for (int extlang = 0; extlang < 3 && i < count; ++extlang) {
        if (!(subtags[i].size() == 3 && allLetters(subtags[i])))
            break;
        ++i;
    }
    if (i < count && subtags[i].size() == 4 && allLetters(subtags[i]))
        ++i;
    if (i < count && ((subtags[i].size() == 2 && allLetters(subtags[i])) ||
                      (subtags[i].size() == 3 && allDigits(subtags[i]))))
        ++i;
    while (i < count && (lengthBetween(subtags[i], 5, 8) ||
                         (subtags[i].size() == 4 && isASCIIDigit(subtags[i][0]))))
        ++i;
    std::set<char> singletons;
    while (i < count && subtags[i].size() == 1 && subtags[i] != "x") {
        if (!singletons.insert(subtags[i][0]).second)
            return false;
        ++i;
        const std::size_t runStart = i;
        while (i < count && lengthBetween(subtags[i], 2, 8))
            ++i;
        if (i == runStart)
            return false;
    }
    if (i < count && subtags[i] == "x")
        return privateUseReachesEnd(i + 1);
    return i == count;
}

} // namespace

bool LanguageTag::isValid(std::string_view tag) {
    // Only ASCII letters are lower-cased: full lower-casing turns the Kelvin
    // sign into an ASCII "k", which would let a non-ASCII tag pass.
    const std::string lower = Text::asciiLowercased(tag);
    if (grandfatheredTags().contains(lower))
        return true;
    const auto subtags = splitKeepingEmpty(lower, "-");
    for (const auto subtag : subtags) {
        if (subtag.empty())
            return false;
        if (!std::all_of(subtag.begin(), subtag.end(),
                         [](char c) { return isASCIILetter(c) || isASCIIDigit(c); }))
            return false;
    }
    return isWellFormedSequence(subtags);
}

std::optional<std::string> LanguageTag::primaryLanguage(std::string_view tag) {
    const std::string lower = Text::asciiLowercased(Text::trimWhitespaceAndNewlines(tag));
    if (lower == "x-default" || !isValid(lower))
        return std::nullopt;
    for (const auto piece : splitKeepingEmpty(lower, "-")) {
        if (piece.empty())
            continue;
        if (lengthBetween(piece, 2, 3))
            return std::string(piece);
        return std::nullopt;
    }
    return std::nullopt;
}

const std::set<std::string, std::less<>>& LanguageTag::grandfatheredTags() {
    static const std::set<std::string, std::less<>> tags{
        "en-gb-oed", "i-ami",     "i-bnn",     "i-default",  "i-enochian",  "i-hak",  "i-klingon",
        "i-lux",     "i-mingo",   "i-navajo",  "i-pwn",      "i-tao",       "i-tay",  "i-tsu",
        "sgn-be-fr", "sgn-be-nl", "sgn-ch-de", "art-lojban", "cel-gaulish", "no-bok", "no-nyn",
        "zh-guoyu",  "zh-hakka",  "zh-min",    "zh-min-nan", "zh-xiang"};
    return tags;
}

} // namespace vantorel
