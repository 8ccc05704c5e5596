#pragma once

// Compressed fixtures made with zlib, the independent reference for the
// system's own decoder and for the transport's content decoding.

#include <optional>
#include <string>
#include <string_view>

namespace vantorel::testing {

struct GzipOptions {
    int level = 6;           // 0 gives stored blocks
    bool fixedCodes = false; // Z_FIXED: fixed Huffman codes only
    std::optional<std::string> name;
    std::optional<std::string> comment;
    std::optional<std::string> extra;
    bool headerCRC = false;
};

// One gzip member.
std::string gzipCompress(std::string_view data, const GzipOptions& options = {});

// The zlib wrapper (RFC 1950), which HTTP calls "deflate".
std::string zlibCompress(std::string_view data);

// A bare DEFLATE stream (RFC 1951), which some servers send as "deflate".
std::string rawDeflate(std::string_view data);

// zlib's own reading of gzip data (all members); nullopt when zlib refuses it.
std::optional<std::string> gunzipWithZlib(std::string_view data);

} // namespace vantorel::testing
