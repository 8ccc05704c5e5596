#pragma once

// What the crawler learned about the bytes of one page response: body size
// and read limit, head size, content codings requested and announced,
// whether the connection decoded the body, the declared length, and where
// key markup sits in a large page.

#include <VantorelCore/HTTPFacts/BodyDecoding.h>
#include <VantorelCore/HTTPFacts/HeaderByteCount.h>
#include <VantorelCore/HTTPFacts/MarkupPositions.h>
#include <VantorelCore/JSON/JSON.h>
#include <VantorelCore/JSON/JSONOutput.h>
#include <VantorelCore/JSON/JSONReader.h>
#include <VantorelCore/Support/RawValueEnum.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel {

struct ResponseFacts {
    // What a total size counts; written by the exporter, not stored here.
    enum class TotalBasis { bodyAndMeasuredHeaders, bodyAndEstimatedHeaders, bodyOnly };

    struct Total {
        std::int64_t bytes = 0;
        TotalBasis basis = TotalBasis::bodyOnly;
        bool operator==(const Total&) const = default;
    };

    // The Accept-Encoding value that page requests send.
    static constexpr std::string_view acceptEncodingSent = "gzip, deflate";
    // The cap on the two recorded header values, in UTF-8 bytes.
    static constexpr std::size_t maxHeaderValueBytes = 200;

    // Body bytes received, after any decoding done by the connection.
    std::int64_t bodyBytes = 0;
    std::int64_t bodyReadLimit = 0;
    bool bodyTruncated = false;
    // False when the media type is not one whose body the crawler reads.
    bool bodyRead = false;
    std::optional<HeaderByteCount> headerBytes;
    std::optional<std::string> acceptEncoding;
    std::optional<std::string> contentEncoding;
    BodyDecoding decoding = BodyDecoding::identity;
    // Filled later by the crawler for pages past the fetch-size limit.
    std::optional<MarkupPositions> markup;
    std::optional<std::int64_t> contentLength;

    ResponseFacts() = default;
    // Negative sizes become 0; the two header values are cut to
    // maxHeaderValueBytes on a character boundary.
    ResponseFacts(std::int64_t bodyBytes, std::int64_t bodyReadLimit, bool bodyTruncated,
                  bool bodyRead, std::optional<HeaderByteCount> headerBytes,
                  std::optional<std::string> acceptEncoding,
                  std::optional<std::string> contentEncoding, BodyDecoding decoding,
                  std::optional<MarkupPositions> markup, std::optional<std::int64_t> contentLength);

    // bodyBytes when the body was read and is not still encoded.
    std::optional<std::int64_t> measuredBodyBytes() const;
    // The announced codings without "identity".
    std::vector<std::string> contentCodings() const;
    // The codings the request accepted (q above 0), each once.
    std::vector<std::string> acceptedCodings() const;
    // Body plus head, saturating; none when the body size is not known.
    std::optional<Total> totalBytes() const;
    bool exceedsGooglebotFetchLimit() const;
    // "measured", "estimated" or "unavailable".
    std::string_view headerBytesMeasurementText() const;

    bool operator==(const ResponseFacts&) const = default;
    Json toJSON() const;
    void writeJSON(JSONOutput& out) const;
    // Stored values are taken as they stand, without the initializer's cuts.
    static ResponseFacts fromJSON(const Json& json);
    static ResponseFacts readJSON(JSONReader& in);
};

template <>
struct EnumTable<ResponseFacts::TotalBasis> {
    static constexpr std::array entries{
        EnumEntry{ResponseFacts::TotalBasis::bodyAndMeasuredHeaders, "body_and_measured_headers"},
        EnumEntry{ResponseFacts::TotalBasis::bodyAndEstimatedHeaders, "body_and_estimated_headers"},
        EnumEntry{ResponseFacts::TotalBasis::bodyOnly, "body_only"},
    };
};

// The codings of a Content-Encoding value, lower-cased, in order, duplicates
// kept; empty for an absent value.
std::vector<std::string> contentCodings(std::optional<std::string_view> headerValue);

// The pages screen's size and encoding lines; none without response facts.
std::optional<std::string> responseSizeSummary(const std::optional<ResponseFacts>& facts);
std::optional<std::string> contentEncodingSummary(const std::optional<ResponseFacts>& facts);

} // namespace vantorel
