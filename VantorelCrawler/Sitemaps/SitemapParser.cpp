#include <VantorelCore/Site/SiteURL.h>
#include <VantorelCore/Text/Graphemes.h>
#include <VantorelCore/Text/Trim.h>
#include <VantorelCore/Text/UTF8.h>
#include <VantorelCore/Text/Unicode.h>
#include <VantorelCore/URL/URL.h>
#include <VantorelCrawler/Compression/Gzip.h>
#include <VantorelCrawler/Sitemaps/SitemapParser.h>

#include <array>

namespace vantorel::SitemapParser {

namespace {

struct Signature {
    std::string_view bytes;
    std::string_view kind;
    std::string_view detail;
};

constexpr std::array signatures{
    Signature{"\x50\x4B\x03\x04", "zip", "ZIP archive"},
    Signature{"\x42\x5A\x68", "bzip2", "bzip2-compressed data"},
    Signature{std::string_view("\xFD\x37\x7A\x58\x5A\x00", 6), "xz", "xz-compressed data"},
    Signature{"\x28\xB5\x2F\xFD", "zstd", "Zstandard-compressed data"},
    Signature{"\x25\x50\x44\x46\x2D", "pdf", "PDF document"},
};

constexpr std::string_view utf8ByteOrderMark = "\xEF\xBB\xBF";

Unsupported unsupported(std::string_view kind, std::string_view detail) {
    return {std::string(kind), std::string(detail)};
}

// Lines split at LF, CR, CRLF, U+2028 and U+2029, nothing else.
template <typename Body>
void forEachLine(std::string_view text, Body body) {
    std::size_t lineStart = 0;
    std::size_t offset = 0;
    while (offset < text.size()) {
        const auto byte = static_cast<unsigned char>(text[offset]);
        std::size_t terminator = 0;
        if (byte == '\n')
            terminator = 1;
        else if (byte == '\r')
            terminator = offset + 1 < text.size() && text[offset + 1] == '\n' ? 2 : 1;
        else if (byte == 0xE2 && text.substr(offset, 3) == "\u2028")
            terminator = 3;
        else if (byte == 0xE2 && text.substr(offset, 3) == "\u2029")
            terminator = 3;
        if (terminator == 0) {
            ++offset;
            continue;
        }
        body(text.substr(lineStart, offset - lineStart));
        offset += terminator;
        lineStart = offset;
    }
    if (lineStart < text.size())
        body(text.substr(lineStart));
}

bool containsWhitespace(std::string_view text) {
    std::size_t offset = 0;
    while (const auto c = Text::nextCodePoint(text, offset)) {
        if (Text::isWhitespaceOrNewline(*c))
            return true;
    }
    return false;
}

bool isSniffedWhitespace(char c) {
    return c == '\t' || c == '\n' || c == '\r' || c == ' ';
}

} // namespace

Read read(std::string_view body, bool bodyTruncated, std::int64_t limit,
          const std::optional<Reference>& reference) {
    Read result{TooLarge{}};
    result.compressed = Gzip::hasMagicNumber(body);
    result.byteCount = static_cast<std::int64_t>(body.size());
    Extras extras;

    if (result.compressed) {
        try {
            const auto outcome = Gzip::decompress(body, limit);
            if (const auto* complete = std::get_if<Gzip::Complete>(&outcome)) {
                result.uncompressedByteCount = static_cast<std::int64_t>(complete->data.size());
                result.content =
                    Gzip::hasMagicNumber(complete->data)
                        ? Content(unsupported("nested_gzip", "gzip data inside a gzip file"))
                        : parseContent(complete->data, reference, extras);
            } else if (const auto* exceeded = std::get_if<Gzip::OutputLimitExceeded>(&outcome)) {
                result.uncompressedByteCount = static_cast<std::int64_t>(exceeded->data.size());
                result.content = TooLarge{};
            } else {
                const auto& truncated = std::get<Gzip::TruncatedInput>(outcome);
                result.uncompressedByteCount = truncated.producedBytes;
                result.content =
                    bodyTruncated
                        ? Content(TooLarge{})
                        : Content(Malformed{"Not a valid gzip file: unexpected end of data"});
            }
        } catch (const Gzip::DecodeError& error) {
            result.content = Malformed{"Not a valid gzip file: " + error.reason()};
        }
    } else if (bodyTruncated || static_cast<std::int64_t>(body.size()) > limit) {
        result.content = TooLarge{};
    } else {
        result.content = parseContent(body, reference, extras);
    }

    result.entries = std::move(extras.entries);
    result.declaredEncoding = std::move(extras.declaredEncoding);
    result.hreflang = std::move(extras.hreflang);
    result.hreflangEntryCount = extras.hreflangEntryCount;
    return result;
}

Content parseContent(std::string_view body, const std::optional<Reference>& reference,
                     Extras& extras) {
    const auto head = body.substr(0, 1024);
    if (head.starts_with("\xFF\xFE") || head.starts_with("\xFE\xFF"))
        return unsupported("utf16", "UTF-16 byte order mark; sitemaps must be UTF-8");
    for (const auto& signature : signatures) {
        if (head.starts_with(signature.bytes))
            return unsupported(signature.kind, signature.detail);
    }
    if (body.starts_with(utf8ByteOrderMark))
        body.remove_prefix(utf8ByteOrderMark.size());
    if (body.find('\0') != std::string_view::npos)
        return unsupported("binary", "binary data (contains NUL bytes)");

    std::size_t first = 0;
    while (first < body.size() && isSniffedWhitespace(body[first]))
        ++first;
    if (first == body.size())
        return Malformed{"The file is empty."};

    if (body[first] == '<') {
        const auto opening =
            Text::asciiLowercased(Text::decodeUTF8Replacing(body.substr(first, 64)));
        if (opening.starts_with("<!doctype html") || opening.starts_with("<html"))
            return unsupported("html", "an HTML page");
        return parseXML(body, reference, extras);
    }
    return parseText(body);
}

Content parseText(std::string_view body) {
    if (!Text::isValidUTF8(body))
        return unsupported("binary", "not UTF-8 text");

    Document document{SitemapFact::Format::text, {}, 0};
    std::int64_t lineNumber = 0;
    std::optional<std::pair<std::int64_t, std::string>> firstBadLine;
    forEachLine(body, [&](std::string_view line) {
        ++lineNumber;
        const auto trimmed = Text::trimWhitespace(line);
        if (trimmed.empty())
            return;
        if (isFullHTTPURL(trimmed)) {
            ++document.entryCount;
            if (document.locations.size() < maxLocations)
                document.locations.emplace_back(trimmed);
        } else if (!firstBadLine) {
            firstBadLine.emplace(lineNumber, std::string(trimmed));
        }
    });

    if (document.entryCount == 0) {
        const auto whole = Text::trimWhitespaceAndNewlines(body);
        if (whole.starts_with('{') || whole.starts_with('['))
            return unsupported("json", "JSON data");
        return unsupported("text_without_urls", "text with no line that is a full http(s) URL");
    }
    if (firstBadLine) {
        return Malformed{"Line " + std::to_string(firstBadLine->first) +
                         " of the text sitemap is not a full http(s) URL: " +
                         Text::cutAddingEllipsis(firstBadLine->second, 100)};
    }
    return document;
}

bool isFullHTTPURL(std::string_view text) {
    if (containsWhitespace(text))
        return false;
    const auto url = URL::parse(text);
    if (!url)
        return false;
    return SiteURL::isHTTPScheme(url->scheme()) && url->host() && !url->host()->empty();
}

std::optional<std::string> declaredEncoding(std::string_view data) {
    const auto text = Text::decodeUTF8Replacing(data.substr(0, 256));
    if (!text.starts_with("<?xml"))
        return std::nullopt;
    const auto close = text.find("?>");
    if (close == std::string::npos)
        return std::nullopt;
    const std::string_view declaration = std::string_view(text).substr(0, close);
    auto position = declaration.find("encoding");
    if (position == std::string_view::npos)
        return std::nullopt;
    position += std::string_view("encoding").size();
    const auto skipSpace = [&] {
        while (position < declaration.size() &&
               (declaration[position] == ' ' || declaration[position] == '\t' ||
                declaration[position] == '\r' || declaration[position] == '\n'))
            ++position;
    };
    skipSpace();
    if (position >= declaration.size() || declaration[position] != '=')
        return std::nullopt;
    ++position;
    skipSpace();
    if (position >= declaration.size() ||
        (declaration[position] != '"' && declaration[position] != '\''))
        return std::nullopt;
    const char quote = declaration[position++];
    const auto end = declaration.find(quote, position);
    const auto value = declaration.substr(
        position, end == std::string_view::npos ? std::string_view::npos : end - position);
    if (value.empty())
        return std::nullopt;
    return Text::graphemePrefix(value, 40);
}

std::string localName(std::string_view qualifiedName) {
    std::string_view last;
    std::size_t start = 0;
    while (start <= qualifiedName.size()) {
        const auto colon = qualifiedName.find(':', start);
        const auto part = qualifiedName.substr(
            start, colon == std::string_view::npos ? std::string_view::npos : colon - start);
        if (!part.empty())
            last = part;
        if (colon == std::string_view::npos)
            break;
        start = colon + 1;
    }
    return Text::asciiLowercased(last.empty() ? qualifiedName : last);
}

std::optional<std::string> prefix(std::string_view qualifiedName) {
    const auto colon = qualifiedName.find(':');
    if (colon == std::string_view::npos || colon == 0 || colon + 1 == qualifiedName.size())
        return std::nullopt;
    return std::string(qualifiedName.substr(0, colon));
}

} // namespace vantorel::SitemapParser
