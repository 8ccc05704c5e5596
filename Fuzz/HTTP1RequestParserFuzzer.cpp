// libFuzzer target for the MCP request parser. The input is cut into
// chunks (the first byte sets their size) and fed as a connection would;
// the events must not depend on where the chunks end (but for the early
// 431 of an oversized buffer), and the parser must stay within its limits. Built by the "fuzz"
// preset; run it with scripts/fuzz-http-parser.

#include <VantorelMCP/HTTP/HTTP1RequestParser.h>
#include <VantorelMCP/HTTP/HTTP1Response.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

using vantorel::HTTP1RequestParser;

constexpr HTTP1RequestParser::Limits limits{512, 2048};

void check(bool condition) {
    if (!condition)
        std::abort();
}

// Every event the parser gives for the input fed in pieces of `chunk`
// bytes, as a connection asks: again after SendContinue and after each
// request, until it needs more data or has rejected.
std::vector<HTTP1RequestParser::Event> run(std::string_view input, std::size_t chunk) {
    HTTP1RequestParser parser(limits);
    std::vector<HTTP1RequestParser::Event> events;
    bool rejected = false;
    for (std::size_t offset = 0; offset < input.size() && !rejected; offset += chunk) {
        parser.append(input.substr(offset, chunk));
        while (true) {
            auto event = parser.nextEvent();
            if (std::holds_alternative<HTTP1RequestParser::NeedMoreData>(event))
                break;
            if (const auto* request = std::get_if<HTTP1RequestParser::Request>(&event)) {
                check(request->request.body.size() <=
                      static_cast<std::size_t>(limits.maxBodyBytes));
                check(!request->request.method.empty());
                check(request->request.path.front() == '/');
                vantorel::HTTP1Response::serialize({200, {}, request->request.body},
                                                   request->keepAlive);
            }
            rejected = std::holds_alternative<HTTP1RequestParser::Reject>(event);
            events.push_back(std::move(event));
            if (rejected)
                break;
        }
        // Nothing grows past a head, a body and one chunk.
        check(parser.bufferedByteCount() <=
              static_cast<std::size_t>(limits.maxHeaderBytes + 4 + limits.maxBodyBytes) + chunk);
    }
    if (rejected) {
        check(parser.bufferedByteCount() == 0);
        parser.append(input);
        check(std::holds_alternative<HTTP1RequestParser::NeedMoreData>(parser.nextEvent()));
    }
    return events;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::size_t chunk = 1 + data[0] % 64;
    const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
    const auto pieces = run(input, chunk);
    const auto whole = run(input, input.size() + 1);
    if (pieces == whole)
        return 0;
    // The one allowed difference: more than a head's worth of bytes buffered
    // before its end arrived is refused at once, even when the end would
    // have come within the limit.
    check(!pieces.empty());
    const auto* reject = std::get_if<HTTP1RequestParser::Reject>(&pieces.back());
    check(reject && reject->response.status == 431);
    check(whole.size() >= pieces.size() - 1);
    check(std::equal(pieces.begin(), pieces.end() - 1, whole.begin()));
    return 0;
}
