#include <VantorelCore/HTTPFacts/HTTPStatusClass.h>
#include <VantorelCore/HTTPFacts/HTTPStatusText.h>

#include <algorithm>
#include <array>
#include <utility>

namespace vantorel {

namespace {

struct Phrase {
    std::int64_t code;
    std::string_view text;
};

// Sorted by code.
constexpr std::array reasonPhrases{
    Phrase{300, "Multiple Choices"},
    Phrase{301, "Moved Permanently"},
    Phrase{302, "Found"},
    Phrase{303, "See Other"},
    Phrase{304, "Not Modified"},
    Phrase{307, "Temporary Redirect"},
    Phrase{308, "Permanent Redirect"},
    Phrase{400, "Bad Request"},
    Phrase{401, "Unauthorized"},
    Phrase{402, "Payment Required"},
    Phrase{403, "Forbidden"},
    Phrase{404, "Not Found"},
    Phrase{405, "Method Not Allowed"},
    Phrase{406, "Not Acceptable"},
    Phrase{408, "Request Timeout"},
    Phrase{409, "Conflict"},
    Phrase{410, "Gone"},
    Phrase{411, "Length Required"},
    Phrase{412, "Precondition Failed"},
    Phrase{414, "URI Too Long"},
    Phrase{415, "Unsupported Media Type"},
    Phrase{418, "I'm a teapot"},
    Phrase{421, "Misdirected Request"},
    Phrase{422, "Unprocessable Content"},
    Phrase{425, "Too Early"},
    Phrase{426, "Upgrade Required"},
    Phrase{428, "Precondition Required"},
    Phrase{429, "Too Many Requests"},
    Phrase{431, "Request Header Fields Too Large"},
    Phrase{451, "Unavailable For Legal Reasons"},
    Phrase{500, "Internal Server Error"},
    Phrase{501, "Not Implemented"},
    Phrase{502, "Bad Gateway"},
    Phrase{503, "Service Unavailable"},
    Phrase{504, "Gateway Timeout"},
    Phrase{505, "HTTP Version Not Supported"},
    Phrase{507, "Insufficient Storage"},
    Phrase{508, "Loop Detected"},
    Phrase{511, "Network Authentication Required"},
};

static_assert(std::ranges::is_sorted(reasonPhrases, {}, &Phrase::code));

constexpr std::string_view statusPrefix = "HTTP ";

} // namespace

std::optional<std::string_view> reasonPhrase(std::int64_t statusCode) {
    const auto it = std::ranges::lower_bound(reasonPhrases, statusCode, {}, &Phrase::code);
    if (it == reasonPhrases.end() || it->code != statusCode)
        return std::nullopt;
    return it->text;
}

std::string httpStatusText(std::int64_t statusCode) {
    if (statusCode == 0)
        return "no response";
    std::string text = std::string(statusPrefix) + std::to_string(statusCode);
    if (const auto phrase = reasonPhrase(statusCode)) {
        text += ' ';
        text += *phrase;
    }
    return text;
}

std::string pageStatusSummary(std::int64_t statusCode, const std::optional<std::string>& fetchError,
                              std::optional<TransportFailure> transportFailure) {
    if (statusCode != 0) {
        std::string summary = httpStatusText(statusCode).substr(statusPrefix.size());
        if (const auto label = searchConsoleLabel(httpStatusClass(statusCode))) {
            summary += " \u00B7 Search Console: ";
            summary += *label;
        }
        return summary;
    }
    if (fetchError)
        return *fetchError;
    return std::string(transportFailureMessage(transportFailure.value_or(TransportFailure::other)));
}

} // namespace vantorel
