// libFuzzer target for the two decoders of compressed bodies: the system's
// own gzip decoder (sitemaps) and the streaming Content-Encoding decoder on
// zlib (every fetched body), as gzip and as deflate. The streaming decoder
// gives the same bytes and result whether the body comes whole or in
// pieces; neither decoder grows past its limit; and whatever zlib reads as
// whole gzip data, the own decoder reads alike (it is more lenient, never
// less: it accepts incomplete Huffman codes and does not check a header
// CRC).
//
// The first byte picks the output limit and the piece sizes; the rest is
// the compressed body.
//
// Output that came before a failure is not compared: callers drop it.

#include <VantorelCrawler/Compression/Gzip.h>
#include <VantorelCrawler/Transport/ContentDecoder.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <variant>

namespace {

using vantorel::ContentDecoder;
namespace Gzip = vantorel::Gzip;

void check(bool condition) {
    if (!condition)
        std::abort();
}

constexpr std::array<std::size_t, 8> limits{0, 1, 7, 100, 4096, 65536, 1 << 20, 16 << 20};

struct Streamed {
    ContentDecoder::Result result = ContentDecoder::Result::ok;
    vantorel::Bytes output;
    bool complete = false;
    bool operator==(const Streamed&) const = default;
};

Streamed stream(ContentDecoder::Coding coding, std::string_view body, std::size_t piece,
                std::size_t limit) {
    ContentDecoder decoder(coding);
    Streamed streamed;
    for (std::size_t at = 0; at < body.size(); at += piece) {
        streamed.result = decoder.feed(body.substr(at, piece), streamed.output, limit);
        check(streamed.output.size() <= limit);
        if (streamed.result != ContentDecoder::Result::ok)
            break;
    }
    streamed.complete = decoder.isComplete();
    return streamed;
}

void checkOwnDecoder(std::string_view body, std::size_t limit, const Streamed& zlib) {
    std::optional<Gzip::Outcome> outcome;
    try {
        outcome = Gzip::decompress(body, static_cast<std::int64_t>(limit));
    } catch (const Gzip::DecodeError&) {
    }
    if (outcome) {
        if (const auto* complete = std::get_if<Gzip::Complete>(&*outcome))
            check(complete->data.size() <= limit);
        if (const auto* exceeded = std::get_if<Gzip::OutputLimitExceeded>(&*outcome))
            check(exceeded->data.size() == limit);
    }
    if (!Gzip::hasMagicNumber(body))
        return;
    if (zlib.result == ContentDecoder::Result::ok && zlib.complete) {
        const auto* complete = outcome ? std::get_if<Gzip::Complete>(&*outcome) : nullptr;
        check(complete && complete->data == zlib.output);
    } else if (zlib.result == ContentDecoder::Result::limitReached) {
        const auto* exceeded =
            outcome ? std::get_if<Gzip::OutputLimitExceeded>(&*outcome) : nullptr;
        check(exceeded && exceeded->data == zlib.output);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::size_t limit = limits[data[0] % limits.size()];
    const std::size_t piece = 1 + (data[0] >> 3) % 32;
    const std::string_view body(reinterpret_cast<const char*>(data + 1), size - 1);

    for (const auto coding : {ContentDecoder::Coding::gzip, ContentDecoder::Coding::deflate}) {
        const auto whole = stream(coding, body, body.size() + 1, limit);
        const auto pieces = stream(coding, body, piece, limit);
        // A fault in the data past the limit may or may not be seen before
        // the limit is: only then may one way fail where the other stops.
        using Result = ContentDecoder::Result;
        if (whole.result == Result::failed || pieces.result == Result::failed)
            check(whole.result == pieces.result || whole.result == Result::limitReached ||
                  pieces.result == Result::limitReached);
        else
            check(whole == pieces);
        if (coding == ContentDecoder::Coding::gzip)
            checkOwnDecoder(body, limit, whole);
    }
    return 0;
}
