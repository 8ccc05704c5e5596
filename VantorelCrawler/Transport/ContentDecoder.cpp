#include <VantorelCore/HTTPFacts/ResponseFacts.h>
#include <VantorelCrawler/Transport/ContentDecoder.h>

#include <algorithm>
#include <zlib.h>

namespace vantorel {

struct ContentDecoder::Stream {
    Coding coding;
    z_stream zlib{};
    bool initialised = false;
    bool finished = false;
    bool betweenMembers = false;
    bool fed = false;
    // Bytes held back until the decoder can tell what follows: the start
    // of a deflate body (zlib wrapper or bare), or a byte after a gzip member.
    std::string pending;

    ~Stream() {
        if (initialised)
            inflateEnd(&zlib);
    }
};

std::optional<ContentDecoder::Coding>
ContentDecoder::codingFor(const std::optional<std::string>& contentEncoding) {
    std::vector<std::string> codings = contentCodings(
        contentEncoding ? std::optional<std::string_view>(*contentEncoding) : std::nullopt);
    std::erase(codings, "identity");
    if (codings.size() != 1)
        return std::nullopt;
    if (codings[0] == "gzip" || codings[0] == "x-gzip")
        return Coding::gzip;
    if (codings[0] == "deflate")
        return Coding::deflate;
    return std::nullopt;
}

ContentDecoder::ContentDecoder(Coding coding)
    : m_stream(std::make_unique<Stream>()) {
    m_stream->coding = coding;
}

ContentDecoder::~ContentDecoder() = default;

ContentDecoder::Result ContentDecoder::feed(std::string_view input, Bytes& out, std::size_t limit) {
    Stream& s = *m_stream;
    s.fed = s.fed || !input.empty();
    std::string joined;
    if (!s.pending.empty()) {
        joined = s.pending + std::string(input);
        s.pending.clear();
        input = joined;
    }

    while (!input.empty() && !s.finished) {
        if (s.betweenMembers) {
            // Another gzip member may follow; anything else is trailing junk.
            if (input.size() < 2) {
                if (static_cast<unsigned char>(input[0]) == 0x1F)
                    s.pending = std::string(input);
                else
                    s.finished = true;
                return Result::ok;
            }
            if (static_cast<unsigned char>(input[0]) != 0x1F ||
                static_cast<unsigned char>(input[1]) != 0x8B) {
                s.finished = true;
                return Result::ok;
            }
            s.betweenMembers = false;
        }
        if (!s.initialised) {
            int windowBits = 16 + MAX_WBITS;
            if (s.coding == Coding::deflate) {
                // HTTP's deflate is the zlib wrapper, but some servers send
                // a bare DEFLATE stream; tell them apart by the zlib header.
                if (input.size() < 2) {
                    s.pending = std::string(input);
                    return Result::ok;
                }
                const auto cmf = static_cast<unsigned char>(input[0]);
                const auto flg = static_cast<unsigned char>(input[1]);
                const bool wrapped = (cmf & 0x0F) == 8 && ((cmf << 8) | flg) % 31 == 0;
                windowBits = wrapped ? MAX_WBITS : -MAX_WBITS;
            }
            if (inflateInit2(&s.zlib, windowBits) != Z_OK)
                return Result::failed;
            s.initialised = true;
        }

        s.zlib.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
        s.zlib.avail_in = static_cast<uInt>(input.size());
        int status = Z_OK;
        do {
            char buffer[16384];
            s.zlib.next_out = reinterpret_cast<Bytef*>(buffer);
            s.zlib.avail_out = sizeof buffer;
            status = inflate(&s.zlib, Z_NO_FLUSH);
            if (status == Z_NEED_DICT || status == Z_DATA_ERROR || status == Z_MEM_ERROR ||
                status == Z_STREAM_ERROR)
                return Result::failed;
            const std::size_t produced = sizeof buffer - s.zlib.avail_out;
            const std::size_t room = limit - std::min(limit, out.size());
            out.append(buffer, std::min(produced, room));
            if (produced > room)
                return Result::limitReached;
        } while (status == Z_OK && (s.zlib.avail_out == 0 || s.zlib.avail_in > 0));
        input.remove_prefix(input.size() - s.zlib.avail_in);

        if (status != Z_STREAM_END)
            return Result::ok; // all input taken; more is to come
        inflateEnd(&s.zlib);
        s.initialised = false;
        if (s.coding == Coding::gzip)
            s.betweenMembers = true;
        else
            s.finished = true;
    }
    return Result::ok;
}

bool ContentDecoder::isComplete() const {
    const Stream& s = *m_stream;
    return !s.fed || (!s.initialised && (s.finished || s.betweenMembers));
}

} // namespace vantorel
