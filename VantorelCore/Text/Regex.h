#pragma once

// Regular expressions in ICU syntax. Never std::regex: its engine recurses
// and can take exponential time on hostile input. A compiled Regex is
// immutable and shared freely across threads; each search makes its own
// matcher. Offsets are UTF-8 byte offsets into the searched text.
//
// Every search runs under a time limit, so that a hostile page cannot hold
// a crawl task with a pattern that backtracks catastrophically (such as
// "(a+)+$" on a long run of "a"). A search that reaches the limit counts as
// finding nothing more: search and firstMatch answer no match, allMatches
// returns the matches found before it, replaceAll returns the text
// unchanged. Where giving up must not keep the text as it is (removing
// credentials), tryReplaceAll tells the time-out apart.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unicode/uversion.h>
#include <vector>

U_NAMESPACE_BEGIN
class RegexPattern;
U_NAMESPACE_END

namespace vantorel {

class Regex {
public:
    enum Option : unsigned {
        none = 0,
        caseInsensitive = 1u << 0,
        dotMatchesNewlines = 1u << 1,
        multiline = 1u << 2, // "^" and "$" also match at line breaks
    };

    struct Range {
        std::size_t begin = 0;
        std::size_t end = 0;
        bool operator==(const Range&) const = default;
    };

    struct Match {
        Range whole;
        std::vector<std::optional<Range>> groups; // capture groups 1..n; nullopt when unused
        bool operator==(const Match&) const = default;
    };

    // The limit of one call (all the matches it looks for together), in
    // ICU's steps of its match engine. A step is a fixed count of engine
    // operations, so whether a search completes does not depend on the
    // machine; here it is about a quarter of a second, while a plain scan
    // of a 1 MB text takes a fifth of the limit or less.
    static constexpr std::int32_t searchTimeLimit = 1000;

    // nullopt when the pattern does not compile.
    static std::optional<Regex> compile(std::string_view pattern, unsigned options = none);

    bool search(std::string_view text) const;
    bool matchesWhole(std::string_view text) const;
    std::optional<Match> firstMatch(std::string_view text) const;
    std::vector<Match> allMatches(std::string_view text,
                                  std::size_t limit = static_cast<std::size_t>(-1)) const;
    // `replacement` uses ICU's syntax ("$1" names a group, "\$" is a dollar
    // sign).
    std::string replaceAll(std::string_view text, std::string_view replacement) const;
    // nullopt when the search reached the time limit (or the replacement
    // names a group the pattern does not have).
    std::optional<std::string> tryReplaceAll(std::string_view text,
                                             std::string_view replacement) const;

private:
    explicit Regex(std::shared_ptr<const icu::RegexPattern> pattern);
    std::shared_ptr<const icu::RegexPattern> m_pattern;
};

} // namespace vantorel
