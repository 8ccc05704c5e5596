#include <VantorelCore/JSON/JSONTextReader.h>
#include <VantorelStore/Store/StoredInboundLinks.h>
#include <VantorelStore/Store/StoredRows.h>

#include <array>
#include <charconv>
#include <utility>

namespace vantorel::StoredInboundLinks {

namespace {

using NofollowReason = InternalLinkGraph::NofollowReason;

void appendNumber(std::string& text, auto number) {
    char digits[24];
    const auto end = std::to_chars(std::begin(digits), std::end(digits), number).ptr;
    text.append(digits, end);
}

int nofollowNumber(const std::optional<NofollowReason>& reason) {
    if (!reason)
        return 0;
    return *reason == NofollowReason::rel ? 1 : 2;
}

} // namespace

// Written by hand: a large page is linked from every page, and its list is
// made for every page at every save.
std::string jsonText(const Origins& origins) {
    std::string text = "[";
    text.reserve(origins.size() * 12 + 2);
    for (const auto& origin : origins) {
        if (text.size() > 1)
            text += ',';
        text += '[';
        appendNumber(text, origin.sourcePageIndex);
        text += ',';
        appendNumber(text, origin.linkIndex);
        text += ',';
        appendNumber(text, nofollowNumber(origin.nofollowReason));
        if (origin.viaRedirect) {
            text += ',';
            text += StoredRows::jsonText(Json(*origin.viaRedirect));
        }
        text += ']';
    }
    text += ']';
    return text;
}

// Read from the parser's events, without a tree: the list of a page linked
// from every page has as many entries as the scan has pages.
std::optional<Origins> fromJSONText(std::string_view text) {
    using Token = JSONReader::Token;
    try {
        JSONTextReader in(text);
        if (in.next() != Token::beginArray)
            return std::nullopt;
        Origins origins;
        while (in.next() != Token::endArray) {
            if (in.token() != Token::beginArray)
                return std::nullopt;
            std::array<std::uint64_t, 3> numbers{};
            for (auto& number : numbers) {
                if (in.next() != Token::unsignedInteger)
                    return std::nullopt;
                number = in.unsignedValue();
            }
            if (!std::in_range<std::size_t>(numbers[0]) ||
                !std::in_range<std::int64_t>(numbers[1]) || numbers[2] > 2)
                return std::nullopt;
            InternalLinkGraph::OccurrenceOrigin origin;
            origin.sourcePageIndex = static_cast<std::size_t>(numbers[0]);
            origin.linkIndex = static_cast<std::int64_t>(numbers[1]);
            if (numbers[2] != 0)
                origin.nofollowReason =
                    numbers[2] == 1 ? NofollowReason::rel : NofollowReason::page;
            if (in.next() == Token::string) {
                origin.viaRedirect = std::move(in.text());
                in.next();
            }
            if (in.token() != Token::endArray)
                return std::nullopt;
            origins.push_back(std::move(origin));
        }
        in.finish();
        return origins;
    } catch (const JSONSyntaxError&) {
        return std::nullopt;
    }
}

} // namespace vantorel::StoredInboundLinks
