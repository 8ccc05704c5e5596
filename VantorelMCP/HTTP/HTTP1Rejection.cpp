/*
 * Turns the refusal of a request into a ready plain-text response. A table holds the status and
 * text of each case; HTTP1Rejection::of picks the row by the case's number and hands it to the
 * constructor, which fills both the Error message and the response. Because the lookup goes by
 * position, the table and the enum must keep the same order.
 */
#include <VantorelMCP/HTTP/HTTP1Rejection.h>

#include <array>

namespace vantorel {

namespace {

struct RejectionRow {
    HTTP1Rejection::Case rejectionCase;
    std::int64_t status;
    std::string_view text;
};

using Case = HTTP1Rejection::Case;

// In the order of the cases.
constexpr std::array rejectionRows{
    RejectionRow{Case::headTooLarge, 431, "Request header fields too large"},
    RejectionRow{Case::invalidUTF8, 400, "Request head is not valid UTF-8"},
    RejectionRow{Case::bareLineBreakOrNUL, 400, "Bare CR, LF or NUL in request head"},
    RejectionRow{Case::malformedRequestLine, 400, "Malformed request line"},
    RejectionRow{Case::malformedMethod, 400, "Malformed request method"},
    RejectionRow{Case::unsupportedVersion, 505, "HTTP version not supported"},
    RejectionRow{Case::malformedTarget, 400, "Malformed request target"},
    RejectionRow{Case::obsoleteLineFolding, 400, "Obsolete header line folding is not supported"},
    RejectionRow{Case::malformedHeaderLine, 400, "Malformed header line"},
    RejectionRow{Case::malformedHeaderName, 400, "Malformed header name"},
    RejectionRow{Case::duplicateHeader, 400, "Duplicate "},
    RejectionRow{Case::transferEncoding, 501,
                 "Transfer-Encoding is not supported; send Content-Length"},
    RejectionRow{Case::invalidContentLength, 400, "Invalid Content-Length"},
    RejectionRow{Case::bodyTooLarge, 413, "Request body too large"},
};

// Stops the build when row i does not hold case i, for example after a case is inserted in the
// middle of the enum without its row. Otherwise later cases would be answered with a neighbour's
// status and text.
static_assert([] {
    for (std::size_t i = 0; i < rejectionRows.size(); ++i) {
        if (static_cast<std::size_t>(rejectionRows[i].rejectionCase) != i)
            return false;
    }
    return true;
}());

} // namespace

// The Error message stays as given; only the response body gains the line feed.
HTTP1Rejection::HTTP1Rejection(std::int64_t status, std::string_view message)
    : Error(std::string(message)) {
    m_response.status = status;
    m_response.headers = {{"Content-Type", "text/plain; charset=utf-8"}};
    m_response.body = std::string(message) + "\n";
}

HTTP1Rejection HTTP1Rejection::of(Case rejectionCase, std::string_view headerName) {
    const auto& row = rejectionRows[static_cast<std::size_t>(rejectionCase)];
    // The text in this row is only a beginning: with headerName "host" the message becomes
    // "Duplicate host header". For the other cases headerName is ignored.
    if (rejectionCase == Case::duplicateHeader)
        return HTTP1Rejection(row.status,
                              std::string(row.text) + std::string(headerName) + " header");
    return HTTP1Rejection(row.status, row.text);
}

} // namespace vantorel
