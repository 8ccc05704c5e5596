// The XML path of the sitemap reader, on expat: the plain (non-namespace)
// parser, so names keep their prefixes; no external entity is ever loaded,
// parameter entities are never parsed, and expat's limits on entity
// amplification are tightened.

// Debian's expat is built with DTD support; this makes its limits on entity
// amplification visible in the header.
#ifndef XML_DTD
#define XML_DTD
#endif

#include <VantorelCrawler/Sitemaps/SingleByteEncoding.h>
#include <VantorelCrawler/Sitemaps/SitemapParserDelegate.h>

#include <algorithm>
#include <climits>
#include <expat.h>
#include <memory>

namespace vantorel::SitemapParser {

namespace {

constexpr float maxEntityAmplification = 2.0f;

Delegate& delegateOf(void* userData) {
    return *static_cast<Delegate*>(userData);
}

void XMLCALL startElement(void* userData, const XML_Char* name, const XML_Char** attributes) {
    Delegate::Attributes list;
    for (auto** pair = attributes; pair && pair[0]; pair += 2)
        list.emplace_back(pair[0], pair[1] ? pair[1] : "");
    delegateOf(userData).didStartElement(name, list);
}

void XMLCALL endElement(void* userData, const XML_Char* name) {
    delegateOf(userData).didEndElement(name);
}

void XMLCALL characterData(void* userData, const XML_Char* text, int length) {
    if (length > 0)
        delegateOf(userData).foundCharacters({text, static_cast<std::size_t>(length)});
}

// Feeds the whole document; XML_Parse takes an int length, so large bodies
// go in pieces.
bool parseAll(XML_Parser parser, std::string_view data) {
    constexpr std::size_t piece = 1u << 30;
    do {
        const auto length = std::min(data.size(), piece);
        const bool isFinal = length == data.size();
        if (XML_Parse(parser, data.data(), static_cast<int>(length),
                      isFinal ? XML_TRUE : XML_FALSE) != XML_STATUS_OK)
            return false;
        data.remove_prefix(length);
    } while (!data.empty());
    return true;
}

} // namespace

Content parseXML(std::string_view data, const std::optional<Reference>& reference, Extras& extras) {
    std::unique_ptr<std::remove_pointer_t<XML_Parser>, decltype(&XML_ParserFree)> parser(
        XML_ParserCreate(nullptr), &XML_ParserFree);
    if (!parser)
        return Malformed{"Not well-formed XML: unknown error"};
    XML_SetParamEntityParsing(parser.get(), XML_PARAM_ENTITY_PARSING_NEVER);
    // Sitemaps have no use for entities that multiply their text: once the
    // expansion passes expat's threshold, it may at most double the input, so
    // a small document can never fill memory with locations.
    XML_SetBillionLaughsAttackProtectionMaximumAmplification(parser.get(), maxEntityAmplification);
    XML_SetUnknownEncodingHandler(parser.get(), singleByteEncodingHandler, nullptr);

    Delegate delegate(
        SitemapEntryFacts::Builder(reference ? std::optional(reference->date) : std::nullopt,
                                   reference ? std::optional(reference->source) : std::nullopt),
        [raw = parser.get()] { XML_StopParser(raw, XML_FALSE); });
    XML_SetUserData(parser.get(), &delegate);
    XML_SetElementHandler(parser.get(), startElement, endElement);
    XML_SetCharacterDataHandler(parser.get(), characterData);

    const bool parsed = parseAll(parser.get(), data);
    if (!parsed) {
        const auto code = XML_GetErrorCode(parser.get());
        if (code != XML_ERROR_ABORTED) {
            const auto* message = XML_ErrorString(code);
            delegate.parseErrorOccurred(
                message ? message : "unknown error",
                static_cast<std::int64_t>(XML_GetCurrentLineNumber(parser.get())));
        }
    }

    if (const auto& refused = delegate.unsupported())
        return Unsupported{refused->first, refused->second};
    if (parsed && !delegate.failure() && delegate.kind()) {
        extras.declaredEncoding = declaredEncoding(data);
        const auto kind = *delegate.kind();
        if (kind == Delegate::Kind::urlset || kind == Delegate::Kind::index) {
            extras.entries =
                delegate.entryFacts() ? std::optional(delegate.entryFacts()->facts) : std::nullopt;
            extras.hreflang = std::move(delegate.hreflang());
            extras.hreflangEntryCount = delegate.hreflangEntryCount();
        }
        return Document{Delegate::format(kind), delegate.locations(), delegate.entryCount()};
    }
    return Malformed{"Not well-formed XML: " + delegate.failure().value_or("unknown error")};
}

} // namespace vantorel::SitemapParser
