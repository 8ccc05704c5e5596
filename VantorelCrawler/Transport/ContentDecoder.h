#pragma once

// Undoes a gzip or deflate Content-Encoding while a body streams in, as the
// platform's URL loading system does for every answer, whatever the request
// accepted. libcurl's own decoding stays off: it fails the whole transfer on
// an unknown coding, where other codings must pass through as received.

#include <VantorelCore/Support/Bytes.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vantorel {

class ContentDecoder {
public:
    enum class Coding { gzip, deflate };
    enum class Result { ok, limitReached, failed };

    // The coding to undo for a Content-Encoding value: a single gzip, x-gzip
    // or deflate coding ("identity" entries aside); nothing otherwise.
    static std::optional<Coding> codingFor(const std::optional<std::string>& contentEncoding);

    explicit ContentDecoder(Coding coding);
    ~ContentDecoder();
    ContentDecoder(const ContentDecoder&) = delete;
    ContentDecoder& operator=(const ContentDecoder&) = delete;

    // Decodes the next piece of the body into `out`, which never grows past
    // `limit` bytes: limitReached when more decoded bytes were due. After the
    // end of the compressed data, further bytes are ignored, except another
    // gzip member, which is decoded too.
    Result feed(std::string_view input, Bytes& out, std::size_t limit);

    // True when the compressed data fed so far ended where a stream may end:
    // nothing was fed at all, or the last stream was read to its end. A body
    // cut inside a stream must not pass for the whole body.
    bool isComplete() const;

private:
    struct Stream;
    std::unique_ptr<Stream> m_stream;
};

} // namespace vantorel
