#include <VantorelCore/PageFacts/ScriptNavigation.h>
#include <VantorelCore/Text/Graphemes.h>
#include <VantorelCore/Text/SplitText.h>
#include <VantorelCore/Text/Trim.h>
#include <VantorelCore/Text/UTF8.h>
#include <VantorelCore/Text/Unicode.h>

#include <unicode/uchar.h>
#include <vector>

namespace vantorel {

namespace {

constexpr std::int64_t scannedCharacters = 4096;

bool isASCIIDigit(char32_t c) {
    return c >= U'0' && c <= U'9';
}

bool startsAt(std::u32string_view text, std::size_t position, std::u32string_view word) {
    return text.substr(position, word.size()) == word;
}

// "mylocation" and "$location" are other identifiers.
bool startsIdentifier(std::u32string_view text, std::size_t position) {
    if (position == 0)
        return true;
    const char32_t before = text[position - 1];
    return !Text::isAlphabetic(before) && !isASCIIDigit(before) && before != U'$' && before != U'_';
}

std::size_t skipWhiteSpace(std::u32string_view text, std::size_t position) {
    while (position < text.size() && Text::isWhiteSpaceProperty(text[position]))
        ++position;
    return position;
}

std::vector<std::string_view> pathPieces(std::string_view path) {
    std::vector<std::string_view> pieces = splitDroppingEmpty(path, '/');
    std::erase_if(pieces, [](std::string_view piece) { return piece == "." || piece == ".."; });
    return pieces;
}

std::string_view extensionOf(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
}

bool containsWhiteSpaceCharacter(std::string_view text) {
    std::size_t offset = 0;
    while (const auto c = Text::nextCodePoint(text, offset)) {
        if (Text::isWhiteSpaceProperty(*c))
            return true;
    }
    return false;
}

} // namespace

const ScriptNavigation::NameSet& ScriptNavigation::skippedElements() {
    static const NameSet names{"html",   "head",    "body",   "area",   "base",     "link",
                               "meta",   "style",   "script", "title",  "noscript", "template",
                               "iframe", "picture", "source", "video",  "audio",    "track",
                               "object", "embed",   "form",   "select", "option",   "textarea"};
    return names;
}

const ScriptNavigation::NameSet& ScriptNavigation::elementsWithoutDataTargets() {
    static const NameSet names{"img", "input"};
    return names;
}

const ScriptNavigation::NameSet& ScriptNavigation::assetExtensions() {
    static const NameSet names{"css",  "map",  "wasm", "png", "jpg",  "jpeg",  "gif", "svg",
                               "webp", "avif", "ico",  "bmp", "woff", "woff2", "ttf", "otf",
                               "eot",  "mp4",  "webm", "mov", "mp3",  "wav",   "ogg", "m4a"};
    return names;
}

const ScriptNavigation::NameSet& ScriptNavigation::scriptAndDataExtensions() {
    static const NameSet names{"js", "mjs", "json", "xml", "txt"};
    return names;
}

const ScriptNavigation::NameSet& ScriptNavigation::pageExtensions() {
    static const NameSet names{"html", "htm", "shtml", "php", "asp", "aspx", "jsp", "cfm"};
    return names;
}

const ScriptNavigation::NameSet& ScriptNavigation::nonPagePathSegments() {
    static const NameSet names{"api", "ajax", "wp-json", "graphql", "wp-admin"};
    return names;
}

std::optional<std::string> ScriptNavigation::targets(std::string_view script) {
    const std::u32string scalars =
        Text::toCodePoints(Text::graphemePrefix(script, scannedCharacters));
    // Matching ignores ASCII case only; extraction keeps the text as written.
    std::u32string lower = scalars;
    for (char32_t& c : lower) {
        if (c >= U'A' && c <= U'Z')
            c += U'a' - U'A';
    }
    const std::u32string_view text = lower;

    std::size_t i = 0;
    while (i < text.size()) {
        if (startsAt(text, i, U"location") && startsIdentifier(text, i)) {
            std::size_t t = i + 8;
            for (const std::u32string_view member : {U".href", U".assign", U".replace"}) {
                if (startsAt(text, t, member)) {
                    t += member.size();
                    break;
                }
            }
            const std::size_t next = skipWhiteSpace(text, t);
            std::optional<std::string> literal;
            if (next < text.size() && text[next] == U'=' &&
                !(next + 1 < text.size() && text[next + 1] == U'='))
                literal = quotedLiteral(scalars, skipWhiteSpace(text, next + 1));
            else if (next < text.size() && text[next] == U'(')
                literal = quotedLiteral(scalars, skipWhiteSpace(text, next + 1));
            if (literal)
                return literal;
            i = t;
            continue;
        }
        if (startsAt(text, i, U"window.open") && startsIdentifier(text, i)) {
            const std::size_t after = i + 11;
            const std::size_t next = skipWhiteSpace(text, after);
            if (next < text.size() && text[next] == U'(') {
                if (auto literal = quotedLiteral(scalars, skipWhiteSpace(text, next + 1)))
                    return literal;
            }
            i = after;
            continue;
        }
        ++i;
    }
    return std::nullopt;
}

std::optional<std::string> ScriptNavigation::quotedLiteral(std::u32string_view scalars,
                                                           std::size_t position) {
    if (position >= scalars.size())
        return std::nullopt;
    const char32_t quote = scalars[position];
    if (quote != U'\'' && quote != U'"' && quote != U'`')
        return std::nullopt;
    std::u32string collected;
    for (std::size_t i = position + 1; i < scalars.size(); ++i) {
        const char32_t c = scalars[i];
        if (c == U'\\' && i + 1 < scalars.size()) {
            collected.push_back(scalars[++i]);
            continue;
        }
        if (c == quote) {
            const std::string literal = Text::fromCodePoints(collected);
            const auto trimmed = Text::trimWhitespaceAndNewlines(literal);
            if (trimmed.empty())
                return std::nullopt;
            if (quote == U'`' && trimmed.find("${") != std::string_view::npos)
                return std::nullopt;
            return std::string(trimmed);
        }
        collected.push_back(c);
    }
    return std::nullopt;
}

bool ScriptNavigation::looksLikePageTarget(std::string_view rawValue) {
    const std::string value = Text::lowercased(Text::trimWhitespaceAndNewlines(rawValue));
    const std::string_view text = value;
    const std::string_view path = text.substr(0, text.find_first_of("?#"));

    if (text.empty())
        return false;
    if (text.find_first_of("<>{}\"`") != std::string_view::npos)
        return false;
    if (text.find('\'') != std::string_view::npos && text.find('(') != std::string_view::npos)
        return false;
    if (containsWhiteSpaceCharacter(path))
        return false;
    if (text.starts_with("http://") || text.starts_with("https://"))
        return true;
    if (text.starts_with("?"))
        return Text::graphemeCount(text) > 1;
    const auto pieces = pathPieces(path);
    if (!pieces.empty() && nonPagePathSegments().contains(pieces.front()))
        return false;
    if (text.starts_with("/") || text.starts_with("./") || text.starts_with("../"))
        return true;
    std::size_t offset = 0;
    const char32_t first = *Text::nextCodePoint(text, offset);
    if (!(Text::isLetter(first) || Text::isDecimalDigit(first) || first == U'_' || first == U'-'))
        return false;
    if (path.find(':') != std::string_view::npos)
        return false;
    if (offset <= path.size() && path.substr(offset).find('/') != std::string_view::npos)
        return pieces.empty() || pieces.front().find('.') == std::string_view::npos;
    // A single bare name is a page only with a page extension: about.html, not logo.png.
    const std::string_view extension =
        pieces.empty() ? std::string_view() : extensionOf(pieces.front());
    return pageExtensions().contains(extension);
}

bool ScriptNavigation::isAssetURL(const URL& url, bool includingScripts) {
    const std::string decodedPath = url.decodedPath();
    std::string_view path = decodedPath;
    // The last path component ignores a trailing "/", as "/a/b/" ends in "b".
    while (path.size() > 1 && path.back() == '/')
        path.remove_suffix(1);
    const std::string_view lastComponent = path.substr(path.rfind('/') + 1);
    const std::string extension = Text::lowercased(extensionOf(lastComponent));
    return assetExtensions().contains(extension) ||
           (includingScripts && scriptAndDataExtensions().contains(extension));
}

} // namespace vantorel
