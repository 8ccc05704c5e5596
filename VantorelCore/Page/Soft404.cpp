/*
 * Decides whether a page served with success is really an error page, judging by its wording, an
 * almost empty render or a content hash known from missing pages. fold reduces text to plain
 * words, isErrorText strips error words from both ends and looks up the rest, and looksLikeError
 * also tries the parts between separators. assess combines these signals with the given templates;
 * it does not itself drop templates that the start page matches, so the list should pass through
 * usableTemplates first. The lookup tables are shared and built on first use.
 */
#include <VantorelCore/Page/Soft404.h>
#include <VantorelCore/Site/SiteURL.h>
#include <VantorelCore/Text/Graphemes.h>
#include <VantorelCore/Text/UTF8.h>
#include <VantorelCore/Text/Unicode.h>

#include <array>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace vantorel::Soft404 {

namespace {

#include <VantorelCore/Page/Soft404Tables.inc>

// The transparent hash, together with std::equal_to<>, lets a set be searched with a string_view
// without building a std::string.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept {
        return std::hash<std::string_view>{}(text);
    }
};

using TextSet = std::unordered_set<std::string, TextHash, std::equal_to<>>;

// Gives the first code point of the text, or the replacement character when there is none to read.
char32_t onlyCodePoint(std::string_view text) {
    std::size_t offset = 0;
    return Text::nextCodePoint(text, offset).value_or(Text::replacementCharacter);
}

const std::unordered_map<char32_t, std::string_view>& extraLetterMappings() {
    static const auto mappings = [] {
        std::unordered_map<char32_t, std::string_view> table;
        for (const auto& [from, to] : soft404ExtraLetterMappings)
            table.emplace(onlyCodePoint(from), to);
        return table;
    }();
    return mappings;
}

bool isWordCharacter(char32_t c) {
    return Text::isLetter(c) || Text::isNumberCharacter(c);
}

EvidenceSource analysedSource(const PageSnapshot& page) {
    return page.wasRendered() ? EvidenceSource::renderedHTML : EvidenceSource::rawHTML;
}

bool isASCII(std::string_view text) {
    for (unsigned char c : text) {
        if (c >= 0x80)
            return false;
    }
    return true;
}

// The folded text with the extra letters mapped.
std::string foldedLetters(std::string_view text) {
    const std::string folded = Text::foldedCaseDiacriticsAndWidth(text);
    // The extra mappings are consulted only when folding leaves something beyond ASCII. In "Błąd",
    // folding turns "ą" into "a", while "ł" survives it and becomes "l" through the table.
    if (isASCII(folded))
        return folded;
    const auto& mappings = extraLetterMappings();
    std::string mapped;
    mapped.reserve(folded.size());
    std::size_t offset = 0;
    while (const auto c = Text::nextCodePoint(folded, offset)) {
        if (const auto it = mappings.find(*c); it != mappings.end())
            mapped += it->second;
        else
            Text::appendUTF8(mapped, *c);
    }
    return mapped;
}

// The words of a folded text. A character is judged by its first scalar, so
// a letter keeps the marks that folding left on it.
std::vector<std::string> words(std::string_view folded) {
    std::vector<std::string> result;
    std::string current;
    const auto take = [&](std::string_view character, char32_t first) {
        if (isWordCharacter(first)) {
            current.append(character);
        } else if (!current.empty()) {
            result.push_back(std::move(current));
            // A moved-from string has an unspecified value, so it is cleared before the next word
            // is collected.
            current.clear();
        }
    };
    if (isASCII(folded)) {
        for (std::size_t i = 0; i < folded.size(); ++i)
            take(folded.substr(i, 1), static_cast<char32_t>(folded[i]));
    } else {
        // Going by graphemes keeps a combining mark with its letter; taken alone, the mark could
        // be judged no word character and split the word.
        Text::forEachGrapheme(folded, [&](std::string_view character) {
            take(character, onlyCodePoint(character));
            return true;
        });
    }
    if (!current.empty())
        result.push_back(std::move(current));
    return result;
}

std::string joined(const std::vector<std::string>& pieces, std::size_t begin, std::size_t end) {
    std::string text;
    for (std::size_t i = begin; i < end; ++i) {
        if (i > begin)
            text += ' ';
        text += pieces[i];
    }
    return text;
}

// isErrorText looks up one word at a time, so an entry that folds to several words would not
// match. fold must not come to depend on this set, because re-entering the initialisation of a
// static is undefined behaviour.
const TextSet& errorWords() {
    // Folded like the candidates, so that a word stays comparable should the
    // folding ever change its form.
    static const TextSet set = [] {
        TextSet table;
        for (std::string_view word : soft404ErrorWords)
            table.insert(fold(word));
        return table;
    }();
    return set;
}

const TextSet& errorPhrases() {
    static const TextSet set = [] {
        TextSet table;
        for (std::string_view phrase : soft404ErrorPhrases)
            table.insert(fold(phrase));
        return table;
    }();
    return set;
}

// Kept as written, not folded, because looksLikeError compares them with graphemes of the original
// text and folding would drop the punctuation.
const TextSet& separators() {
    static const TextSet set = [] {
        TextSet table;
        for (std::string_view separator : soft404Separators)
            table.emplace(separator);
        return table;
    }();
    return set;
}

} // namespace

std::string fold(std::string_view text) {
    const auto pieces = words(foldedLetters(text));
    return joined(pieces, 0, pieces.size());
}

bool isErrorText(std::string_view candidate) {
    const auto pieces = words(foldedLetters(candidate));
    if (pieces.empty())
        return false;
    const auto& errorWordSet = errorWords();
    std::size_t begin = 0;
    std::size_t end = pieces.size();
    bool removed404 = false;
    // Only the ends are stripped, so an error word between other words stays and must be part of
    // the phrase. "404 Error Page" loses its first two words here, and the remaining "page" is no
    // error phrase.
    while (begin < end && errorWordSet.contains(pieces[begin])) {
        removed404 = removed404 || pieces[begin] == "404";
        ++begin;
    }
    while (begin < end && errorWordSet.contains(pieces[end - 1])) {
        removed404 = removed404 || pieces[end - 1] == "404";
        --end;
    }
    // Nothing but error words was left: "Error 404" passes because a "404" was among those
    // removed, while "Error" alone does not.
    if (begin == end)
        return removed404;
    return errorPhrases().contains(joined(pieces, begin, end));
}

bool looksLikeError(std::string_view text) {
    if (isErrorText(text))
        return true;
    // Parts between separator characters, each a whole grapheme of the set.
    const auto& separatorSet = separators();
    std::vector<std::string_view> parts;
    std::size_t partBegin = 0;
    std::size_t offset = 0;
    // Offsets are in bytes, and a separator belongs to no part. In "Page not found | Shop" the bar
    // is at 15, so the first part is bytes 0 to 14 and the next begins at 16; the spaces left at
    // the edges vanish when the part is folded.
    Text::forEachGrapheme(text, [&](std::string_view character) {
        if (separatorSet.contains(character)) {
            if (offset > partBegin)
                parts.push_back(text.substr(partBegin, offset - partBegin));
            partBegin = offset + character.size();
        }
        offset += character.size();
        return true;
    });
    // Without a separator the only part is the whole text, already tried.
    if (parts.empty())
        return false;
    // The callback closes a part only on meeting a separator, so the text after the last one is
    // added here.
    if (offset > partBegin)
        parts.push_back(text.substr(partBegin, offset - partBegin));
    for (std::string_view part : parts) {
        if (isErrorText(part))
            return true;
    }
    return false;
}

// An unknown text length does not count as empty. A length of 19 still does, 20 does not.
bool isEmptyRenderedPage(const PageSnapshot& page) {
    return page.wasRendered() && !page.renderError && !page.renderedURL && page.textLength &&
           *page.textLength <= emptyPageTextLength && page.images.empty();
}

std::optional<Soft404Assessment> assess(const PageSnapshot& page,
                                        const std::vector<MissingPageTemplate>& templates) {
    if (!page.isSuccess() || !page.isHTML())
        return std::nullopt;
    if (page.isNoindexInAnyVersion() || page.renderedURL)
        return std::nullopt;

    Soft404Assessment assessment;
    assessment.textLength = page.textLength;
    // The match is sought before the signals because it decides whether title and headings are
    // looked at. Origin, hash and HTML version must all agree, as the served and the rendered HTML
    // of one page can differ.
    if (page.contentHash) {
        if (const auto origin = SiteURL::rootString(page.finalURL)) {
            const EvidenceSource source = analysedSource(page);
            for (const auto& candidate : templates) {
                if (candidate.origin == *origin && candidate.contentHash == *page.contentHash &&
                    candidate.source == source) {
                    assessment.matchedTemplate = candidate;
                    break;
                }
            }
        }
    }

    // A length of 1499 is short, 1500 is not, and an unknown length is not short either, which
    // leaves a template match as the only way to the title and headings.
    const bool shortPage = page.textLength && *page.textLength < shortPageTextLength;
    if (shortPage || assessment.matchedTemplate) {
        if (page.title && looksLikeError(*page.title)) {
            assessment.signals.push_back(Soft404Signal::errorTitle);
            assessment.title = page.title;
        }
        for (const auto& heading : page.headings) {
            if (heading.level == 1 && looksLikeError(heading.text)) {
                assessment.signals.push_back(Soft404Signal::errorHeading);
                assessment.heading = heading.text;
                break;
            }
        }
    }
    if (isEmptyRenderedPage(page))
        assessment.signals.push_back(Soft404Signal::emptyRenderedPage);
    // Found early but added last, so the signals keep a fixed order: title, heading, empty page,
    // template match.
    if (assessment.matchedTemplate)
        assessment.signals.push_back(Soft404Signal::matchesMissingPageResponse);
    if (assessment.signals.empty())
        return std::nullopt;
    return assessment;
}

std::vector<MissingPageTemplate> usableTemplates(const std::vector<MissingPageTemplate>& templates,
                                                 const std::vector<PageSnapshot>& pages,
                                                 const URL& startURL) {
    // A start URL that cannot be normalised is compared by its absolute string instead.
    const std::string startKey =
        SiteURL::normalizedString(startURL).value_or(startURL.absoluteString());
    // Points into pages, which must stay unchanged meanwhile. If no successful HTML snapshot of
    // the start URL exists, the list stays empty and every template remains usable.
    std::vector<const PageSnapshot*> startPages;
    for (const auto& page : pages) {
        if (page.url == startKey && page.isSuccess() && page.isHTML())
            startPages.push_back(&page);
    }
    std::vector<MissingPageTemplate> usable;
    for (const auto& candidate : templates) {
        bool matchesStartPage = false;
        for (const PageSnapshot* page : startPages) {
            // The HTML version must agree as well, as in assess, so a template taken from served
            // HTML is not ruled out by a rendered start page.
            if (page->contentHash == candidate.contentHash &&
                analysedSource(*page) == candidate.source) {
                matchesStartPage = true;
                break;
            }
        }
        if (!matchesStartPage)
            usable.push_back(candidate);
    }
    return usable;
}

} // namespace vantorel::Soft404
