#include <VantorelCore/HTTPFacts/GooglebotFetchLimit.h>
#include <VantorelCore/HTTPFacts/ResponseFacts.h>
#include <VantorelCore/JSON/JSONOutput.h>
#include <VantorelCore/JSON/JSONTreeReader.h>
#include <VantorelCore/Support/Saturating.h>
#include <VantorelCore/Text/Graphemes.h>
#include <VantorelCore/Text/NumberText.h>
#include <VantorelCore/Text/Numbers.h>
#include <VantorelCore/Text/SplitText.h>
#include <VantorelCore/Text/Trim.h>
#include <VantorelCore/Text/Unicode.h>

#include <algorithm>

namespace vantorel {

namespace {

std::optional<std::string> cutHeaderValue(std::optional<std::string> value) {
    if (value && value->size() > ResponseFacts::maxHeaderValueBytes)
        return Text::cutToUTF8Bytes(*value, ResponseFacts::maxHeaderValueBytes);
    return value;
}

// The q value of one parameter ("q=0.5"), or none for another parameter.
std::optional<double> qualityParameter(std::string_view parameter) {
    // Split at the first "=" only, leaving out empty pieces.
    std::vector<std::string_view> pieces;
    const auto equals = parameter.find('=');
    if (equals == std::string_view::npos) {
        if (!parameter.empty())
            pieces.push_back(parameter);
    } else {
        for (const auto piece : {parameter.substr(0, equals), parameter.substr(equals + 1)}) {
            if (!piece.empty())
                pieces.push_back(piece);
        }
    }
    if (pieces.size() != 2 || Text::lowercased(Text::trimSpacesAndTabs(pieces[0])) != "q")
        return std::nullopt;
    // Every floating-point form counts, infinities and hexadecimal ones too;
    // a too large value is an infinity, not a text that fails to read.
    return Text::parseDoubleAnyForm(Text::trimSpacesAndTabs(pieces[1])).value_or(0.0);
}

} // namespace

ResponseFacts::ResponseFacts(std::int64_t bodyBytesValue, std::int64_t bodyReadLimitValue,
                             bool bodyTruncatedValue, bool bodyReadValue,
                             std::optional<HeaderByteCount> headerBytesValue,
                             std::optional<std::string> acceptEncodingValue,
                             std::optional<std::string> contentEncodingValue,
                             BodyDecoding decodingValue, std::optional<MarkupPositions> markupValue,
                             std::optional<std::int64_t> contentLengthValue)
    : bodyBytes(std::max<std::int64_t>(bodyBytesValue, 0))
    , bodyReadLimit(std::max<std::int64_t>(bodyReadLimitValue, 0))
    , bodyTruncated(bodyTruncatedValue)
    , bodyRead(bodyReadValue)
    , headerBytes(headerBytesValue)
    , acceptEncoding(cutHeaderValue(std::move(acceptEncodingValue)))
    , contentEncoding(cutHeaderValue(std::move(contentEncodingValue)))
    , decoding(decodingValue)
    , markup(std::move(markupValue))
    , contentLength(contentLengthValue
                        ? std::optional(std::max<std::int64_t>(*contentLengthValue, 0))
                        : std::nullopt) {}

std::vector<std::string> contentCodings(std::optional<std::string_view> headerValue) {
    std::vector<std::string> codings;
    if (!headerValue)
        return codings;
    for (const auto piece : splitDroppingEmpty(*headerValue, ',')) {
        const auto coding = Text::trimSpacesAndTabs(piece);
        if (!coding.empty())
            codings.push_back(Text::lowercased(coding));
    }
    return codings;
}

std::optional<std::int64_t> ResponseFacts::measuredBodyBytes() const {
    if (bodyRead && (decoding == BodyDecoding::identity || decoding == BodyDecoding::decoded))
        return bodyBytes;
    return std::nullopt;
}

std::vector<std::string> ResponseFacts::contentCodings() const {
    auto codings = vantorel::contentCodings(contentEncoding);
    std::erase(codings, "identity");
    return codings;
}

std::vector<std::string> ResponseFacts::acceptedCodings() const {
    std::vector<std::string> accepted;
    if (!acceptEncoding)
        return accepted;
    for (const auto piece : splitDroppingEmpty(*acceptEncoding, ',')) {
        const auto parts = splitDroppingEmpty(piece, ';');
        if (parts.empty())
            continue;
        const auto coding = Text::lowercased(Text::trimSpacesAndTabs(parts.front()));
        if (coding.empty() || coding == "identity" || coding == "*")
            continue;
        double quality = 1;
        for (std::size_t i = 1; i < parts.size(); ++i) {
            if (const auto q = qualityParameter(Text::trimSpacesAndTabs(parts[i])))
                quality = *q;
        }
        if (quality > 0 && std::ranges::find(accepted, coding) == accepted.end())
            accepted.push_back(coding);
    }
    return accepted;
}

std::optional<ResponseFacts::Total> ResponseFacts::totalBytes() const {
    if (!bodyRead || decoding == BodyDecoding::notDecoded || decoding == BodyDecoding::unverified)
        return std::nullopt;
    if (!headerBytes)
        return Total{bodyBytes, TotalBasis::bodyOnly};
    return Total{saturatingAdd(bodyBytes, headerBytes->bytes),
                 headerBytes->measurement == HeaderByteCount::Measurement::measured
                     ? TotalBasis::bodyAndMeasuredHeaders
                     : TotalBasis::bodyAndEstimatedHeaders};
}

bool ResponseFacts::exceedsGooglebotFetchLimit() const {
    const auto total = totalBytes();
    return total && total->bytes > GooglebotFetchLimit::cutoffBytes;
}

std::string_view ResponseFacts::headerBytesMeasurementText() const {
    if (!headerBytes)
        return "unavailable";
    return rawValue(headerBytes->measurement);
}

void ResponseFacts::writeJSON(JSONOutput& out) const {
    out.beginObject();
    json::field(out, "bodyBytes", bodyBytes);
    json::field(out, "bodyReadLimit", bodyReadLimit);
    json::field(out, "bodyTruncated", bodyTruncated);
    json::field(out, "bodyRead", bodyRead);
    json::fieldIfPresent(out, "headerBytes", headerBytes);
    json::fieldIfPresent(out, "acceptEncoding", acceptEncoding);
    json::fieldIfPresent(out, "contentEncoding", contentEncoding);
    json::field(out, "decoding", decoding);
    json::fieldIfPresent(out, "markup", markup);
    json::fieldIfPresent(out, "contentLength", contentLength);
    out.endObject();
}

Json ResponseFacts::toJSON() const {
    return json::tree(*this);
}

ResponseFacts ResponseFacts::readJSON(JSONReader& in) {
    return json::readObject<ResponseFacts>(
        in, json::requiredMember("bodyBytes", &ResponseFacts::bodyBytes),
        json::requiredMember("bodyReadLimit", &ResponseFacts::bodyReadLimit),
        json::requiredMember("bodyTruncated", &ResponseFacts::bodyTruncated),
        json::requiredMember("bodyRead", &ResponseFacts::bodyRead),
        json::optionalMember("headerBytes", &ResponseFacts::headerBytes),
        json::optionalMember("acceptEncoding", &ResponseFacts::acceptEncoding),
        json::optionalMember("contentEncoding", &ResponseFacts::contentEncoding),
        json::requiredMember("decoding", &ResponseFacts::decoding),
        json::optionalMember("markup", &ResponseFacts::markup),
        json::optionalMember("contentLength", &ResponseFacts::contentLength));
}

ResponseFacts ResponseFacts::fromJSON(const Json& json) {
    return json::readTree<ResponseFacts>(json);
}

std::optional<std::string> responseSizeSummary(const std::optional<ResponseFacts>& facts) {
    if (!facts)
        return std::nullopt;
    std::string summary;
    if (!facts->bodyRead) {
        summary = "Body not downloaded (not a text type)";
    } else if (facts->decoding == BodyDecoding::notDecoded ||
               facts->decoding == BodyDecoding::unverified) {
        summary = byteCountText(facts->bodyBytes) + " received; may still be compressed (" +
                  std::string(rawValue(facts->decoding)) + ")";
    } else {
        summary = (facts->bodyTruncated ? "At least " : "") + byteCountText(facts->bodyBytes) +
                  " uncompressed body";
    }
    summary += "; ";
    if (!facts->headerBytes)
        summary += "header size unavailable";
    else if (facts->headerBytes->measurement == HeaderByteCount::Measurement::estimated)
        summary += "headers about " + byteCountText(facts->headerBytes->bytes) + " (estimated)";
    else
        summary += "headers " + byteCountText(facts->headerBytes->bytes);
    if (facts->exceedsGooglebotFetchLimit())
        summary += "; over Googlebot's 2 MB fetch limit";
    return summary;
}

std::optional<std::string> contentEncodingSummary(const std::optional<ResponseFacts>& facts) {
    if (!facts)
        return std::nullopt;
    std::string summary = facts->acceptEncoding ? "requested " + *facts->acceptEncoding
                                                : std::string("request not recorded");
    summary += "; ";
    summary += facts->contentEncoding ? "received " + *facts->contentEncoding
                                      : std::string("no Content-Encoding received");
    switch (facts->decoding) {
    case BodyDecoding::identity:
        break;
    case BodyDecoding::decoded:
        summary += ", decoded by the connection";
        break;
    case BodyDecoding::notDecoded:
        summary += ", not decoded";
        break;
    case BodyDecoding::unverified:
        summary += ", decoding not verified";
        break;
    }
    return summary;
}

} // namespace vantorel
