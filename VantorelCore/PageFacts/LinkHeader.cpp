#include <VantorelCore/PageFacts/LinkHeader.h>
#include <VantorelCore/Text/Trim.h>
#include <VantorelCore/Text/UTF8.h>
#include <VantorelCore/Text/Unicode.h>

#include <algorithm>
#include <optional>

namespace vantorel {

namespace {

struct Parameter {
    std::string name; // lower-cased
    std::string value;
};

struct Entry {
    std::string url;
    std::vector<Parameter> parameters;
};

// Splits at commas outside <...> and outside quoted strings. The delimiters
// are ASCII, so walking bytes never splits a UTF-8 sequence.
std::vector<std::string_view> rawEntries(std::string_view value) {
    std::vector<std::string_view> entries;
    bool inAngleBrackets = false;
    bool inQuotes = false;
    std::size_t start = 0;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '<' && !inQuotes)
            inAngleBrackets = true;
        else if (c == '>' && !inQuotes)
            inAngleBrackets = false;
        else if (c == '"' && !inAngleBrackets)
            inQuotes = !inQuotes;
        else if (c == ',' && !inAngleBrackets && !inQuotes) {
            entries.push_back(value.substr(start, i - start));
            start = i + 1;
        }
    }
    entries.push_back(value.substr(start));
    return entries;
}

// Splits at ";" outside quoted strings; the last piece is always taken.
std::vector<std::string_view> parameterPieces(std::string_view rest) {
    std::vector<std::string_view> pieces;
    bool inQuotes = false;
    std::size_t start = 0;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] == '"')
            inQuotes = !inQuotes;
        else if (rest[i] == ';' && !inQuotes) {
            pieces.push_back(rest.substr(start, i - start));
            start = i + 1;
        }
    }
    pieces.push_back(rest.substr(start));
    return pieces;
}

// "name=value" at the first "=" that follows some text; leading "=" are
// skipped and an empty value leaves no pair ("rel=", "=x").
std::optional<Parameter> nameValuePair(std::string_view piece) {
    std::size_t nameBegin = 0;
    while (nameBegin < piece.size() && piece[nameBegin] == '=')
        ++nameBegin;
    const std::size_t equals = piece.find('=', nameBegin);
    if (equals == std::string_view::npos || equals + 1 >= piece.size())
        return std::nullopt;
    return Parameter{
        .name = Text::lowercased(Text::trimWhitespace(piece.substr(nameBegin, equals - nameBegin))),
        .value = std::string(Text::trimWhitespace(piece.substr(equals + 1))),
    };
}

std::optional<Entry> parseEntry(std::string_view raw) {
    // Only spaces, tabs and space separators are trimmed: an entry folded
    // onto a new line does not begin with "<" and is skipped.
    const auto entry = Text::trimWhitespace(raw);
    if (entry.empty() || entry.front() != '<')
        return std::nullopt;
    const std::size_t close = entry.find('>');
    if (close == std::string_view::npos)
        return std::nullopt;
    Entry result{.url = std::string(Text::trimWhitespace(entry.substr(1, close - 1)))};
    for (const auto piece : parameterPieces(entry.substr(close + 1))) {
        if (Text::trimWhitespace(piece).empty())
            continue;
        if (auto parameter = nameValuePair(piece))
            result.parameters.push_back(std::move(*parameter));
    }
    return result;
}

std::vector<Entry> entries(std::string_view value) {
    std::vector<Entry> result;
    for (const auto raw : rawEntries(value)) {
        if (auto entry = parseEntry(raw))
            result.push_back(std::move(*entry));
    }
    return result;
}

const Parameter* firstParameter(const Entry& entry, std::string_view name) {
    const auto it = std::find_if(entry.parameters.begin(), entry.parameters.end(),
                                 [&](const Parameter& p) { return p.name == name; });
    return it == entry.parameters.end() ? nullptr : &*it;
}

std::string_view strippingQuotes(std::string_view text) {
    while (!text.empty() && text.front() == '"')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == '"')
        text.remove_suffix(1);
    return text;
}

std::vector<std::string> relTokens(std::string_view rel) {
    const std::string lower = Text::lowercased(rel);
    std::vector<std::string> tokens;
    std::string current;
    std::size_t offset = 0;
    while (offset < lower.size()) {
        const std::size_t here = offset;
        const char32_t c = *Text::nextCodePoint(lower, offset);
        if (Text::isWhiteSpaceProperty(c)) {
            if (!current.empty())
                tokens.push_back(std::move(current));
            current.clear();
        } else {
            current.append(lower, here, offset - here);
        }
    }
    if (!current.empty())
        tokens.push_back(std::move(current));
    return tokens;
}

bool contains(const std::vector<std::string>& tokens, std::string_view wanted) {
    return std::find(tokens.begin(), tokens.end(), wanted) != tokens.end();
}

} // namespace

std::vector<std::string> LinkHeader::targets(std::string_view rel, std::string_view value) {
    const std::string wanted = Text::lowercased(rel);
    std::vector<std::string> result;
    for (const auto& entry : entries(value)) {
        const Parameter* relParameter = firstParameter(entry, "rel");
        if (relParameter && contains(relTokens(strippingQuotes(relParameter->value)), wanted))
            result.push_back(entry.url);
    }
    return result;
}

std::vector<LinkHeader::Alternate> LinkHeader::hreflangAlternates(std::string_view value) {
    std::vector<Alternate> result;
    for (const auto& entry : entries(value)) {
        const Parameter* relParameter = firstParameter(entry, "rel");
        const Parameter* hreflang = firstParameter(entry, "hreflang");
        if (!relParameter || !hreflang)
            continue;
        const auto rel = Text::trimWhitespace(strippingQuotes(relParameter->value));
        if (!contains(relTokens(rel), "alternate"))
            continue;
        result.push_back(Alternate{
            .href = entry.url,
            .hreflang = std::string(Text::trimWhitespace(strippingQuotes(hreflang->value))),
        });
    }
    return result;
}

} // namespace vantorel
