#include <VantorelCore/Text/ICUFailure.h>
#include <VantorelCore/Text/Regex.h>
#include <VantorelCore/Text/UTF8UText.h>

#include <unicode/regex.h>
#include <unicode/stringpiece.h>
#include <unicode/unistr.h>

namespace vantorel {

namespace {

icu::UnicodeString utf16(std::string_view text) {
    return icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

uint32_t icuFlags(unsigned options) {
    uint32_t flags = 0;
    if (options & Regex::caseInsensitive)
        flags |= UREGEX_CASE_INSENSITIVE;
    if (options & Regex::dotMatchesNewlines)
        flags |= UREGEX_DOTALL;
    if (options & Regex::multiline)
        flags |= UREGEX_MULTILINE;
    return flags;
}

std::unique_ptr<icu::RegexMatcher> limitedMatcher(const icu::RegexPattern& pattern) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(pattern.matcher(status));
    if (U_SUCCESS(status) && matcher)
        matcher->setTimeLimit(Regex::searchTimeLimit, status);
    if (U_FAILURE(status) || !matcher)
        throw ICUFailure("ICU could not make a regular expression matcher");
    return matcher;
}

// One matcher over one UTF-8 text, so that ICU reports byte offsets.
class Search {
public:
    Search(const icu::RegexPattern& pattern, std::string_view text)
        : m_text(text)
        , m_matcher(limitedMatcher(pattern)) {
        if (!m_text.isOpen())
            throw ICUFailure("ICU could not take the text to search");
        m_matcher->reset(m_text.get());
    }

    // The next match; false at the end, and when the time limit is reached
    // (then gaveUp() tells).
    bool find() {
        UErrorCode status = U_ZERO_ERROR;
        const bool found = m_matcher->find(status);
        m_gaveUp = m_gaveUp || U_FAILURE(status);
        return found && U_SUCCESS(status);
    }

    bool gaveUp() const { return m_gaveUp; }

    // The text since the previous match, then the replacement for this one.
    bool appendReplacement(icu::UnicodeString& output, const icu::UnicodeString& replacement) {
        UErrorCode status = U_ZERO_ERROR;
        m_matcher->appendReplacement(output, replacement, status);
        return U_SUCCESS(status);
    }

    void appendTail(icu::UnicodeString& output) { m_matcher->appendTail(output); }

    bool matchesWhole() {
        UErrorCode status = U_ZERO_ERROR;
        return m_matcher->matches(status) && U_SUCCESS(status);
    }

    Regex::Match current() {
        Regex::Match match{range(0).value_or(Regex::Range{}), {}};
        const int32_t groups = m_matcher->groupCount();
        match.groups.reserve(static_cast<std::size_t>(groups));
        for (int32_t group = 1; group <= groups; ++group)
            match.groups.push_back(range(group));
        return match;
    }

private:
    std::optional<Regex::Range> range(int32_t group) {
        UErrorCode status = U_ZERO_ERROR;
        const int64_t begin = m_matcher->start64(group, status);
        const int64_t end = m_matcher->end64(group, status);
        if (U_FAILURE(status) || begin < 0 || end < 0)
            return std::nullopt;
        return Regex::Range{static_cast<std::size_t>(begin), static_cast<std::size_t>(end)};
    }

    Text::UTF8UText m_text; // outlives the matcher, which refers to it
    std::unique_ptr<icu::RegexMatcher> m_matcher;
    bool m_gaveUp = false;
};

} // namespace

Regex::Regex(std::shared_ptr<const icu::RegexPattern> pattern)
    : m_pattern(std::move(pattern)) {}

std::optional<Regex> Regex::compile(std::string_view pattern, unsigned options) {
    UParseError where{};
    UErrorCode status = U_ZERO_ERROR;
    // From a UnicodeString, which ICU copies; a compiled pattern keeps
    // pointing at a UText it was given.
    std::shared_ptr<const icu::RegexPattern> compiled(
        icu::RegexPattern::compile(utf16(pattern), icuFlags(options), where, status));
    if (U_FAILURE(status) || !compiled)
        return std::nullopt;
    return Regex(std::move(compiled));
}

bool Regex::search(std::string_view text) const {
    return Search(*m_pattern, text).find();
}

bool Regex::matchesWhole(std::string_view text) const {
    return Search(*m_pattern, text).matchesWhole();
}

std::optional<Regex::Match> Regex::firstMatch(std::string_view text) const {
    Search search(*m_pattern, text);
    if (!search.find())
        return std::nullopt;
    return search.current();
}

std::vector<Regex::Match> Regex::allMatches(std::string_view text, std::size_t limit) const {
    std::vector<Match> matches;
    Search search(*m_pattern, text);
    while (matches.size() < limit && search.find())
        matches.push_back(search.current());
    return matches;
}

std::string Regex::replaceAll(std::string_view text, std::string_view replacement) const {
    auto replaced = tryReplaceAll(text, replacement);
    return replaced ? std::move(*replaced) : std::string(text);
}

std::optional<std::string> Regex::tryReplaceAll(std::string_view text,
                                                std::string_view replacement) const {
    // ICU's own replaceAll takes a time-out for the end of the matches and
    // reports success, so the loop is spelled out here.
    Search search(*m_pattern, text);
    const icu::UnicodeString replacementText = utf16(replacement);
    icu::UnicodeString output;
    while (search.find()) {
        if (!search.appendReplacement(output, replacementText))
            return std::nullopt;
    }
    if (search.gaveUp())
        return std::nullopt;
    search.appendTail(output);
    std::string result;
    output.toUTF8String(result);
    return result;
}

} // namespace vantorel
