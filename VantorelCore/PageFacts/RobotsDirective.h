#pragma once

// One robots directive ("noindex", "max-snippet: 20") and the parser of a
// robots meta content value.

#include <VantorelCore/JSON/JSON.h>

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel {

struct RobotsDirective {
    std::string name; // lower-cased, whatever was written
    // The text after the first colon, trimmed; absent when there is none. For
    // unavailable_after it holds the whole date, commas included.
    std::optional<std::string> value;

    bool operator==(const RobotsDirective&) const = default;

    // "max-snippet: 50", or the name alone without a value.
    std::string text() const;

    // Splits a meta content value into directives. Never fails; odd input
    // gives odd directives for the checks to judge.
    static std::vector<RobotsDirective> parseList(std::string_view content);

    // The 17 directive names search engines document.
    static const std::set<std::string, std::less<>>& knownNames();
    // Directives that have no effect on Google.
    static const std::set<std::string, std::less<>>& ignoredByGoogleNames();

    Json toJSON() const;
    static RobotsDirective fromJSON(const Json& json);
};

namespace robots_detail {

// A piece of a comma-separated list that continues the date of a preceding
// unavailable_after directive: its first token is no known directive name.
bool continuesDate(std::string_view piece);

// The directive a list piece names: the text before the first colon is the
// name, the rest the value.
RobotsDirective directiveFromPiece(std::string_view piece);

// Appends a continued piece to the directive's date.
void appendToDate(RobotsDirective& directive, std::string_view piece);

// Splits at commas; pieces trimmed of white space and line breaks, empty ones dropped.
std::vector<std::string_view> listPieces(std::string_view text);

} // namespace robots_detail

} // namespace vantorel
