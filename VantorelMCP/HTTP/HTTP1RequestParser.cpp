#include <VantorelCore/Text/SplitText.h>
#include <VantorelCore/Text/Trim.h>
#include <VantorelCore/Text/UTF8.h>
#include <VantorelCore/Text/Unicode.h>
#include <VantorelCore/URL/URL.h>
#include <VantorelMCP/HTTP/HTTP1RequestParser.h>

#include <algorithm>
#include <charconv>
#include <vector>

namespace vantorel {

namespace {

using Case = HTTP1Rejection::Case;

constexpr std::string_view endOfHead = "\r\n\r\n";

bool isASCIILetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isASCIIDigit(char c) {
    return c >= '0' && c <= '9';
}

// tchar of RFC 9110 §5.6.2.
bool isTokenCharacter(char c) {
    if (isASCIILetter(c) || isASCIIDigit(c))
        return true;
    return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool containsWhiteSpace(std::string_view text) {
    std::size_t offset = 0;
    while (const auto c = Text::nextCodePoint(text, offset)) {
        if (Text::isWhiteSpaceProperty(*c))
            return true;
    }
    return false;
}

// RFC 9112 §9.3: HTTP/1.1 stays open unless "close" is listed, HTTP/1.0 only
// when "keep-alive" is.
bool keepsAlive(std::string_view version, const MCPHTTPRequest::Headers& headers) {
    const auto it = headers.find("connection");
    const std::string connection = it == headers.end() ? "" : Text::lowercased(it->second);
    bool close = false;
    bool keepAlive = false;
    for (const auto piece : splitKeepingEmpty(connection, ",")) {
        if (piece.empty())
            continue;
        const auto token = Text::trimWhitespace(piece);
        close = close || token == "close";
        keepAlive = keepAlive || token == "keep-alive";
    }
    return version == "HTTP/1.1" ? !close : keepAlive;
}

} // namespace

HTTP1RequestParser::HTTP1RequestParser(Limits limits)
    : m_limits(limits) {}

const std::set<std::string, std::less<>>& HTTP1RequestParser::singleValueHeaders() {
    static const std::set<std::string, std::less<>> names{
        "host", "content-length", "authorization", "origin", "content-type", "transfer-encoding"};
    return names;
}

void HTTP1RequestParser::append(std::string_view bytes) {
    if (!m_failed)
        m_buffer.append(bytes);
}

void HTTP1RequestParser::consume(std::size_t count) {
    m_consumed += count;
    m_searchFrom = 0;
    if (m_consumed == m_buffer.size()) {
        m_buffer.clear();
        m_consumed = 0;
    } else if (m_consumed >= m_buffer.size() / 2) {
        m_buffer.erase(0, m_consumed);
        m_consumed = 0;
    }
}

HTTP1RequestParser::Event HTTP1RequestParser::reject(const HTTP1Rejection& rejection) {
    m_failed = true;
    m_buffer.clear();
    m_buffer.shrink_to_fit();
    m_consumed = 0;
    m_head.reset();
    return Reject{rejection.response()};
}

HTTP1RequestParser::Event HTTP1RequestParser::nextEvent() {
    // After a rejection the connection only waits to be closed.
    if (m_failed)
        return NeedMoreData{};
    const std::string_view pending = std::string_view(m_buffer).substr(m_consumed);
    const auto maxHead =
        static_cast<std::size_t>(std::max<std::int64_t>(m_limits.maxHeaderBytes, 0));

    // No head yet: look for the empty line that ends it (RFC 9112 §2.1).
    if (!m_head) {
        // The end of a head that fits lies within maxHead + 4 bytes; past
        // that, the answer is 431 whether or not the end comes later.
        const std::string_view window = pending.substr(0, maxHead + endOfHead.size());
        const std::size_t from = std::min(m_searchFrom, window.size());
        const auto end = window.find(endOfHead, from);
        if (end == std::string_view::npos) {
            // Not there yet: already too long, or wait for more.
            if (pending.size() > maxHead)
                return reject(HTTP1Rejection::of(Case::headTooLarge));
            m_searchFrom =
                window.size() >= endOfHead.size() - 1 ? window.size() - (endOfHead.size() - 1) : 0;
            return NeedMoreData{};
        }
        // There, but past the limit.
        if (end > maxHead)
            return reject(HTTP1Rejection::of(Case::headTooLarge));
        // Parse the head and take it out of the buffer.
        auto parsed = parseHead(pending.substr(0, end), m_limits.maxBodyBytes);
        if (auto* rejection = std::get_if<HTTP1Rejection>(&parsed))
            return reject(*rejection);
        consume(end + endOfHead.size());
        m_head = std::move(std::get<Head>(parsed));
        // A client that sent "Expect: 100-continue" waits for the interim
        // response before it sends the body (RFC 9110 §10.1.1).
        if (m_head->contentLength > 0) {
            const auto expect = m_head->headers.find("expect");
            if (expect != m_head->headers.end() &&
                Text::lowercased(expect->second) == "100-continue")
                return SendContinue{};
        }
    }

    // The body is exactly Content-Length bytes (RFC 9112 §6.3).
    const auto length = static_cast<std::size_t>(m_head->contentLength);
    if (bufferedByteCount() < length)
        return NeedMoreData{};
    Bytes body = m_buffer.substr(m_consumed, length);
    consume(length);
    Head head = std::move(*m_head);
    m_head.reset();
    return Request{MCPHTTPRequest(head.method, std::move(head.path), head.headers, std::move(body)),
                   head.keepAlive};
}

std::variant<HTTP1RequestParser::Head, HTTP1Rejection>
HTTP1RequestParser::parseHead(std::string_view bytes, std::int64_t maxBodyBytes) {
    // Read as text: RFC 9112 §2.2 leaves the superset of US-ASCII to the
    // server, and ours is UTF-8.
    if (!Text::isValidUTF8(bytes))
        return HTTP1Rejection::of(Case::invalidUTF8);
    // Lines end in CR LF; a bare CR or LF, or a NUL, is refused rather than
    // guessed at (RFC 9112 §2.2).
    const auto lines = splitKeepingEmpty(bytes, "\r\n");
    for (const auto line : lines) {
        if (line.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos)
            return HTTP1Rejection::of(Case::bareLineBreakOrNUL);
    }
    // request-line = method SP request-target SP HTTP-version (RFC 9112 §3).
    const auto parts = splitKeepingEmpty(lines.front(), " ");
    if (parts.size() != 3)
        return HTTP1Rejection::of(Case::malformedRequestLine);
    const auto method = parts[0];
    const auto target = parts[1];
    const auto version = parts[2];
    // The method: ASCII letters, narrower than a token (RFC 9110 §9.1); every
    // method the endpoint answers is one.
    if (method.empty() || !std::all_of(method.begin(), method.end(), isASCIILetter))
        return HTTP1Rejection::of(Case::malformedMethod);
    // HTTP/1.1, or HTTP/1.0 from an older client (RFC 9112 §2.3).
    if (version != "HTTP/1.1" && version != "HTTP/1.0")
        return HTTP1Rejection::of(Case::unsupportedVersion);
    // The target, in one of its forms (RFC 9112 §3.2).
    auto path = requestPath(target);
    if (!path)
        return HTTP1Rejection::of(Case::malformedTarget);

    // Field lines (RFC 9112 §5). A repeated field is joined with ", " (RFC
    // 9110 §5.3), unless it may occur only once.
    Head head;
    head.method = std::string(method);
    head.path = std::move(*path);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const auto line = lines[i];
        if (line.empty())
            continue;
        if (line.front() == ' ' || line.front() == '\t')
            return HTTP1Rejection::of(Case::obsoleteLineFolding);
        const auto colon = line.find(':');
        if (colon == std::string_view::npos)
            return HTTP1Rejection::of(Case::malformedHeaderLine);
        // The name is checked before it is lower-cased, so no character
        // outside the token set can fold into one (the Kelvin sign into "k").
        const auto rawName = line.substr(0, colon);
        if (rawName.empty() || !std::all_of(rawName.begin(), rawName.end(), isTokenCharacter))
            return HTTP1Rejection::of(Case::malformedHeaderName);
        std::string name = Text::asciiLowercased(rawName);
        const auto value = Text::trimSpacesAndTabs(line.substr(colon + 1));
        const auto existing = head.headers.find(name);
        if (existing == head.headers.end()) {
            head.headers.emplace(std::move(name), std::string(value));
        } else {
            if (singleValueHeaders().contains(name))
                return HTTP1Rejection::of(Case::duplicateHeader, name);
            existing->second += ", ";
            existing->second += value;
        }
    }
    // No transfer codings: a body is framed by Content-Length alone, so no
    // request can carry a second, smuggled one (RFC 9112 §6.1, §11.2).
    if (head.headers.contains("transfer-encoding"))
        return HTTP1Rejection::of(Case::transferEncoding);
    // Content-Length = 1*DIGIT (RFC 9112 §6.2), at most 12 digits so the
    // number always fits.
    if (const auto it = head.headers.find("content-length"); it != head.headers.end()) {
        const std::string_view text = it->second;
        if (text.empty() || text.size() > 12 ||
            !std::all_of(text.begin(), text.end(), isASCIIDigit))
            return HTTP1Rejection::of(Case::invalidContentLength);
        std::from_chars(text.data(), text.data() + text.size(), head.contentLength);
    }
    // A body past the limit is refused before it is read.
    if (head.contentLength > maxBodyBytes)
        return HTTP1Rejection::of(Case::bodyTooLarge);
    // Whether the connection stays open after this request.
    head.keepAlive = keepsAlive(version, head.headers);
    return head;
}

std::optional<std::string> HTTP1RequestParser::requestPath(std::string_view target) {
    // A target is never empty and holds no white space or fragment (RFC 9112
    // §3.2).
    if (target.empty() || containsWhiteSpace(target) || target.find('#') != std::string_view::npos)
        return std::nullopt;
    // origin-form (RFC 9112 §3.2.1): the path without the query, escapes as
    // received.
    if (target.front() == '/')
        return std::string(target.substr(0, target.find('?')));
    // absolute-form (RFC 9112 §3.2.2): the path of the URL.
    const auto lowered = Text::asciiLowercased(target);
    if (lowered.starts_with("http://") || lowered.starts_with("https://")) {
        const auto url = URL::parse(target);
        if (!url)
            return std::nullopt;
        return url->percentEncodedPath().empty() ? "/" : url->percentEncodedPath();
    }
    // authority-form and asterisk-form (RFC 9112 §3.2.3, §3.2.4) serve
    // CONNECT and server-wide OPTIONS, which the endpoint does not answer.
    return std::nullopt;
}

} // namespace vantorel
