#include <VantorelCore/PageFacts/RobotsMetaTag.h>
#include <VantorelCore/Text/Trim.h>
#include <VantorelCore/Text/UTF8.h>
#include <VantorelCore/Text/Unicode.h>
#include <VantorelCrawler/HTML/HTMLTokenizer.h>
#include <VantorelCrawler/Resources/MarkupPositionScan.h>

#include <array>
#include <cstdint>

namespace vantorel {

namespace {

using Kind = MarkupPositions::Kind;
using Attributes = std::vector<HTMLTokenizer::Attribute>;

bool isContinuationByte(unsigned char byte) {
    return byte >= 0x80 && byte <= 0xBF;
}

// The bytes a lead byte needs for its whole character, 0 when it is no lead
// byte of a multi-byte character.
std::size_t sequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    return 0;
}

bool hasToken(std::string_view list, std::string_view token) {
    std::size_t start = 0;
    while (start < list.size()) {
        while (start < list.size() && Text::isASCIIWhitespace(list[start]))
            ++start;
        std::size_t end = start;
        while (end < list.size() && !Text::isASCIIWhitespace(list[end]))
            ++end;
        if (end > start && list.substr(start, end - start) == token)
            return true;
        start = end;
    }
    return false;
}

bool isCanonicalLink(const Attributes& attributes) {
    const auto rel = HTMLTokenizer::attributeValue("rel", attributes).value_or("");
    return hasToken(Text::asciiLowercased(rel), "canonical") &&
           HTMLTokenizer::attributeValue("href", attributes).has_value();
}

bool isRobotsMeta(const Attributes& attributes) {
    const auto name = HTMLTokenizer::attributeValue("name", attributes);
    if (!name || !HTMLTokenizer::attributeValue("content", attributes))
        return false;
    const auto& names = RobotsMetaTag::recognizedNames();
    return names.contains(Text::asciiLowercased(Text::trimWhitespaceAndNewlines(*name)));
}

bool isJSONLDScript(const Attributes& attributes) {
    std::string_view type = HTMLTokenizer::attributeValue("type", attributes).value_or("");
    while (!type.empty()) {
        const auto semicolon = type.find(';');
        const auto piece = Text::trimWhitespaceAndNewlines(type.substr(0, semicolon));
        if (!piece.empty())
            return Text::asciiLowercased(piece) == "application/ld+json";
        if (semicolon == std::string_view::npos)
            break;
        type.remove_prefix(semicolon + 1);
    }
    return false;
}

std::optional<Kind> elementKind(const HTMLTokenizer::StartTag& tag) {
    if (tag.name == "link")
        return isCanonicalLink(tag.attributes) ? std::optional(Kind::canonical) : std::nullopt;
    if (tag.name == "meta")
        return isRobotsMeta(tag.attributes) ? std::optional(Kind::robotsMeta) : std::nullopt;
    if (tag.name == "script")
        return isJSONLDScript(tag.attributes) ? std::optional(Kind::jsonLD) : std::nullopt;
    return std::nullopt;
}

} // namespace

std::optional<std::string_view> decodeUTF8IgnoringCutTail(std::string_view body) {
    std::size_t keep = body.size();
    const std::size_t lookBack = std::min<std::size_t>(3, body.size());
    for (std::size_t back = 1; back <= lookBack; ++back) {
        const std::size_t position = body.size() - back;
        const auto byte = static_cast<unsigned char>(body[position]);
        if (isContinuationByte(byte))
            continue;
        const auto needed = sequenceLength(byte);
        if (needed > 0 && back < needed)
            keep = position;
        break;
    }
    const auto text = body.substr(0, keep);
    // Strict validation keeps every byte as it is, so offsets stay the body's.
    if (!Text::isValidUTF8(text))
        return std::nullopt;
    return text;
}

MarkupPositions scanMarkupPositions(std::string_view body) {
    const auto text = decodeUTF8IgnoringCutTail(body);
    if (!text)
        return MarkupPositions::unavailable();

    MarkupPositions positions;
    positions.status = MarkupPositions::Status::located;
    std::array<std::size_t, 3> counts{};
    HTMLTokenizer tokenizer(*text);
    while (auto token = tokenizer.next()) {
        const auto* tag = std::get_if<HTMLTokenizer::StartTag>(&*token);
        if (!tag)
            continue;
        const auto kind = elementKind(*tag);
        if (!kind)
            continue;
        auto& count = counts[static_cast<std::size_t>(*kind)];
        if (count >= MarkupPositions::maxElementsPerKind) {
            positions.capped = true;
            continue;
        }
        ++count;
        positions.elements.push_back({*kind, static_cast<std::int64_t>(tokenizer.tokenStart()),
                                      static_cast<std::int64_t>(tokenizer.index())});
    }
    return positions;
}

} // namespace vantorel
