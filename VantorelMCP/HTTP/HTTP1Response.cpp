/*
 * Builds the complete byte string of a response in one pass: status line, the response's own
 * headers, the headers that frame the message, then the body. The framing headers come from the
 * body's real size and the caller's flag, so the response value cannot contradict the bytes that
 * follow. No state is kept between calls.
 */
#include <VantorelCore/Text/Numbers.h>
#include <VantorelCore/Text/Unicode.h>
#include <VantorelMCP/HTTP/HTTP1Response.h>

#include <array>
#include <utility>

namespace vantorel::HTTP1Response {

namespace {

constexpr std::array<std::pair<std::int64_t, std::string_view>, 18> reasonPhrases{{
    {200, "OK"},
    {202, "Accepted"},
    {204, "No Content"},
    {400, "Bad Request"},
    {401, "Unauthorized"},
    {403, "Forbidden"},
    {404, "Not Found"},
    {405, "Method Not Allowed"},
    {406, "Not Acceptable"},
    {408, "Request Timeout"},
    {413, "Content Too Large"},
    {415, "Unsupported Media Type"},
    {429, "Too Many Requests"},
    {431, "Request Header Fields Too Large"},
    {500, "Internal Server Error"},
    {501, "Not Implemented"},
    {503, "Service Unavailable"},
    {505, "HTTP Version Not Supported"},
}};

// A line break inside a name or value would end the header early and turn the rest into another
// line; "a\r\nB: c" comes out as "aB: c".
void appendWithoutLineBreaks(Bytes& out, std::string_view text) {
    for (const char c : text) {
        if (c != '\r' && c != '\n')
            out += c;
    }
}

} // namespace

std::string_view reasonPhrase(std::int64_t status) {
    for (const auto& [code, reason] : reasonPhrases) {
        if (code == status)
            return reason;
    }
    return "Status";
}

std::string_view continueBytes() {
    return "HTTP/1.1 100 Continue\r\n\r\n";
}

Bytes serialize(const MCPHTTPResponse& response, bool keepAlive) {
    Bytes out;
    // 256 is only room set aside for the head; a longer one makes the string grow.
    out.reserve(256 + response.body.size());
    out += "HTTP/1.1 ";
    out += Text::integerText(response.status);
    out += ' ';
    out += reasonPhrase(response.status);
    out += "\r\n";
    bool ownCacheControl = false;
    // The map keeps the names in plain ascending order.
    for (const auto& [name, value] : response.headers) {
        const auto lowered = Text::asciiLowercased(name);
        // Compared in lower case, so no spelling of these names can repeat or contradict the
        // framing headers written below.
        if (lowered == "content-length" || lowered == "connection" ||
            lowered == "transfer-encoding")
            continue;
        ownCacheControl = ownCacheControl || lowered == "cache-control";
        appendWithoutLineBreaks(out, name);
        out += ": ";
        appendWithoutLineBreaks(out, value);
        out += "\r\n";
    }
    if (!ownCacheControl)
        out += "Cache-Control: no-store\r\n";
    out += "Content-Length: ";
    out += Text::integerText(static_cast<std::int64_t>(response.body.size()));
    out += "\r\nConnection: ";
    out += keepAlive ? "keep-alive" : "close";
    // The first CRLF ends the Connection line, the second is the empty line before the body.
    out += "\r\n\r\n";
    out += response.body;
    return out;
}

} // namespace vantorel::HTTP1Response
