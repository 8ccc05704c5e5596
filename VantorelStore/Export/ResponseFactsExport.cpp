/*
 * Exports what was measured about a page's HTTP response: body and header sizes, encodings, how
 * the total compares with the Googlebot fetch limit, and where markup elements fall relative to
 * it. The fetch limit and positions are computed on demand from the stored facts, and toJSON nests
 * both results in its object. One helper supplies the body cutoff to both, so they agree on where
 * the limit falls. Values that were not measured are left absent rather than written as zero.
 */
#include <VantorelCore/HTTPFacts/GooglebotFetchLimit.h>
#include <VantorelCore/Page/PageSnapshot.h>
#include <VantorelCore/Text/Numbers.h>
#include <VantorelStore/Export/ExportJSON.h>
#include <VantorelStore/Export/ResponseFactsExport.h>

namespace vantorel {

namespace {

// The cutoff within the body depends on the header size, so that size is passed on when it was
// measured. When it was not, nullopt is passed instead of 0, which leaves GooglebotFetchLimit to
// decide how to treat an unknown size.
std::int64_t bodyCutoff(const ResponseFacts& facts) {
    return GooglebotFetchLimit::bodyCutoffByte(
        facts.headerBytes ? std::optional<std::int64_t>(facts.headerBytes->bytes) : std::nullopt);
}

std::string booleanText(bool value) {
    return value ? "true" : "false";
}

} // namespace

Json ResponseFactsExport::FetchLimit::toJSON() const {
    Json json = Json::object();
    ExportJSON::put(json, "limit_bytes", limitBytes);
    ExportJSON::put(json, "total_bytes", totalBytes);
    ExportJSON::put(json, "total_basis", totalBasis);
    ExportJSON::put(json, "body_cutoff_byte", bodyCutoffByte);
    ExportJSON::put(json, "exceeds", exceeds);
    return json;
}

Json ResponseFactsExport::Positions::Element::toJSON() const {
    Json json = Json::object();
    ExportJSON::put(json, "kind", kind);
    ExportJSON::put(json, "start_byte", startByte);
    ExportJSON::put(json, "end_byte", endByte);
    ExportJSON::put(json, "position", position);
    return json;
}

Json ResponseFactsExport::Positions::toJSON() const {
    Json json = Json::object();
    ExportJSON::put(json, "status", status);
    ExportJSON::put(json, "elements", elements);
    ExportJSON::put(json, "capped", capped);
    return json;
}

ResponseFactsExport ResponseFactsExport::make(const PageSnapshot& page) {
    return {page.responseFacts};
}

// The result is absent in two cases: no facts were recorded, or the facts cannot give a total. The
// basis is kept beside the total so that a reader knows what the number rests on.
std::optional<ResponseFactsExport::FetchLimit> ResponseFactsExport::fetchLimit() const {
    if (!facts)
        return std::nullopt;
    const auto total = facts->totalBytes();
    if (!total)
        return std::nullopt;
    // The comparison is strict, so a total exactly equal to the limit does not exceed it. The CSV
    // cell in csvCells repeats this comparison and must be changed together with it.
    return FetchLimit{.limitBytes = GooglebotFetchLimit::cutoffBytes,
                      .totalBytes = total->bytes,
                      .totalBasis = total->basis,
                      .bodyCutoffByte = bodyCutoff(*facts),
                      .exceeds = total->bytes > GooglebotFetchLimit::cutoffBytes};
}

// Facts can exist without markup data, and then the positions are absent while the fetch limit may
// still be present.
std::optional<ResponseFactsExport::Positions> ResponseFactsExport::positions() const {
    if (!facts || !facts->markup)
        return std::nullopt;
    // The cutoff is the same for the whole response, so it is worked out once and each element is
    // placed against it.
    const std::int64_t cutoff = bodyCutoff(*facts);
    Positions positions{.status = facts->markup->status, .capped = facts->markup->capped};
    for (const auto& element : facts->markup->elements)
        positions.elements.push_back({element.kind, element.start, element.end,
                                      std::string(element.fetchLimitPosition(cutoff))});
    return positions;
}

// Cells follow the order of csvHeaders. A page without facts gets one empty cell per header, which
// keeps the row aligned.
std::vector<std::string> ResponseFactsExport::csvCells(const PageSnapshot& page) {
    if (!page.responseFacts)
        return std::vector<std::string>(csvHeaders.size());
    const ResponseFacts& facts = *page.responseFacts;
    const auto total = facts.totalBytes();
    // Body size and decoding are blank when the body was not read, so an unread body is not
    // mistaken for an empty one of 0 bytes. The truncation cell is filled either way. A missing
    // encoding and an empty one both give an empty cell here, whereas the JSON form keeps them
    // apart.
    return {
        facts.bodyRead ? Text::integerText(facts.bodyBytes) : std::string(),
        booleanText(facts.bodyTruncated),
        facts.bodyRead ? std::string(rawValue(facts.decoding)) : std::string(),
        facts.headerBytes ? Text::integerText(facts.headerBytes->bytes) : std::string(),
        std::string(facts.headerBytesMeasurementText()),
        facts.acceptEncoding.value_or(""),
        facts.contentEncoding.value_or(""),
        total ? booleanText(total->bytes > GooglebotFetchLimit::cutoffBytes) : std::string(),
    };
}

Json ResponseFactsExport::toJSON() const {
    Json json = Json::object();
    ExportJSON::put(json, "recorded", facts.has_value());
    // Without facts every other key is null.
    std::optional<std::int64_t> bodyBytes;
    std::optional<std::int64_t> uncompressed;
    std::optional<bool> bodyTruncated;
    std::optional<bool> bodyRead;
    std::optional<std::int64_t> bodyReadLimit;
    std::optional<BodyDecoding> bodyDecoding;
    std::optional<std::int64_t> headerBytes;
    std::optional<std::string> measurement;
    std::optional<std::string> acceptEncoding;
    std::optional<std::string> contentEncoding;
    std::optional<std::int64_t> contentLength;
    if (facts) {
        // Size and decoding mean something only for a body that was read. The body_read key is
        // written beside them and explains why they are null.
        if (facts->bodyRead) {
            bodyBytes = facts->bodyBytes;
            bodyDecoding = facts->decoding;
        }
        // This value is set outside the test above, so measuredBodyBytes alone decides whether it
        // is present.
        uncompressed = facts->measuredBodyBytes();
        bodyTruncated = facts->bodyTruncated;
        bodyRead = facts->bodyRead;
        bodyReadLimit = facts->bodyReadLimit;
        if (facts->headerBytes)
            headerBytes = facts->headerBytes->bytes;
        // The measurement text is set whenever facts exist, even if the header size itself is
        // absent.
        measurement = std::string(facts->headerBytesMeasurementText());
        acceptEncoding = facts->acceptEncoding;
        contentEncoding = facts->contentEncoding;
        contentLength = facts->contentLength;
    }
    ExportJSON::put(json, "body_bytes", bodyBytes);
    ExportJSON::put(json, "uncompressed_body_bytes", uncompressed);
    ExportJSON::put(json, "body_truncated", bodyTruncated);
    ExportJSON::put(json, "body_read", bodyRead);
    ExportJSON::put(json, "body_read_limit", bodyReadLimit);
    ExportJSON::put(json, "body_decoding", bodyDecoding);
    ExportJSON::put(json, "header_bytes", headerBytes);
    ExportJSON::put(json, "header_bytes_measurement", measurement);
    ExportJSON::put(json, "accept_encoding", acceptEncoding);
    ExportJSON::put(json, "content_encoding", contentEncoding);
    ExportJSON::put(json, "content_length", contentLength);
    // Both calls check the facts themselves, so they need no guard here and give null for a page
    // without facts.
    ExportJSON::put(json, "googlebot_fetch_limit", fetchLimit());
    ExportJSON::put(json, "markup_positions", positions());
    return json;
}

} // namespace vantorel
