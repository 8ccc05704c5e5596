#include <Tests/Support/ZlibCompression.h>

#include <stdexcept>
#include <zlib.h>

namespace vantorel::testing {
namespace {

std::string deflateWith(std::string_view data, int windowBits, int level, int strategy,
                        gz_header* header) {
    z_stream stream{};
    if (deflateInit2(&stream, level, Z_DEFLATED, windowBits, 9, strategy) != Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    if (header && deflateSetHeader(&stream, header) != Z_OK)
        throw std::runtime_error("deflateSetHeader failed");
    std::string out(deflateBound(&stream, static_cast<uLong>(data.size())) + 64, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        throw std::runtime_error("deflate did not finish");
    return out;
}

} // namespace

std::string gzipCompress(std::string_view data, const GzipOptions& options) {
    gz_header header{};
    std::string name = options.name.value_or("");
    std::string comment = options.comment.value_or("");
    std::string extra = options.extra.value_or("");
    const bool custom = options.name || options.comment || options.extra || options.headerCRC;
    if (options.name)
        header.name = reinterpret_cast<Bytef*>(name.data());
    if (options.comment)
        header.comment = reinterpret_cast<Bytef*>(comment.data());
    if (options.extra) {
        header.extra = reinterpret_cast<Bytef*>(extra.data());
        header.extra_len = static_cast<uInt>(extra.size());
    }
    header.hcrc = options.headerCRC ? 1 : 0;
    header.os = 3;
    return deflateWith(data, 16 + MAX_WBITS, options.level,
                       options.fixedCodes ? Z_FIXED : Z_DEFAULT_STRATEGY,
                       custom ? &header : nullptr);
}

std::string zlibCompress(std::string_view data) {
    return deflateWith(data, MAX_WBITS, 6, Z_DEFAULT_STRATEGY, nullptr);
}

std::string rawDeflate(std::string_view data) {
    return deflateWith(data, -MAX_WBITS, 6, Z_DEFAULT_STRATEGY, nullptr);
}

std::optional<std::string> gunzipWithZlib(std::string_view data) {
    std::string out;
    std::size_t offset = 0;
    do {
        z_stream stream{};
        if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
            return std::nullopt;
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data() + offset));
        stream.avail_in = static_cast<uInt>(data.size() - offset);
        int result = Z_OK;
        char buffer[16384];
        while (result == Z_OK) {
            stream.next_out = reinterpret_cast<Bytef*>(buffer);
            stream.avail_out = sizeof buffer;
            result = inflate(&stream, Z_NO_FLUSH);
            out.append(buffer, sizeof buffer - stream.avail_out);
        }
        offset += stream.total_in;
        inflateEnd(&stream);
        if (result != Z_STREAM_END)
            return std::nullopt;
    } while (data.size() - offset >= 2 && static_cast<unsigned char>(data[offset]) == 0x1F &&
             static_cast<unsigned char>(data[offset + 1]) == 0x8B);
    return out;
}

} // namespace vantorel::testing
