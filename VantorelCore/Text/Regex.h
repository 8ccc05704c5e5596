#pragma once

// Regular expressions in ICU syntax. Never std::regex: its engine recurses
// and can take exponential time on hostile input. A compiled Regex is
// immutable and shared freely across threads; each search makes its own
// matcher. Offsets are UTF-8 byte offsets into the searched text.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace icu {
class RegexPattern;
}

namespace vantorel {

class Regex {
public:
    enum Option : unsigned {
        none = 0,
        caseInsensitive = 1u << 0,
        dotMatchesNewlines = 1u << 1,
        multiline = 1u << 2,
    };

    struct Range {
        std::size_t begin = 0;
        std::size_t end = 0;
        bool operator==(const Range&) const = default;
    };

    struct Match {
        Range whole;
        std::vector<std::optional<Range>> groups; // capture groups 1..n
    };

    // nullopt when the pattern does not compile.
    static std::optional<Regex> compile(std::string_view pattern, unsigned options = none);

    bool search(std::string_view text) const;
    bool matchesWhole(std::string_view text) const;
    std::optional<Match> firstMatch(std::string_view text) const;
    std::vector<Match> allMatches(std::string_view text,
                                  std::size_t limit = static_cast<std::size_t>(-1)) const;
    // `replacement` uses ICU's syntax ("$1" names a group).
    std::string replaceAll(std::string_view text, std::string_view replacement) const;

private:
    explicit Regex(std::shared_ptr<const icu::RegexPattern> pattern);
    std::shared_ptr<const icu::RegexPattern> m_pattern;
};

} // namespace vantorel
