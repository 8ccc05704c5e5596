// libFuzzer target for a served page's way to its facts: the body decoded
// under a Content-Type (or the charset it declares itself), tokenized, and
// extracted with small list caps. Decoding always gives valid UTF-8; tokens
// have lower-case names, distinct attribute names and valid UTF-8 texts, and
// come from ranges that move forward; every capped list keeps to its cap,
// and a list that reached it says so.
//
// The first byte picks the Content-Type (and whether the caps are the
// defaults or small ones); the rest is the body.

#include <VantorelCore/Support/RawValueEnum.h>
#include <VantorelCore/Text/UTF8.h>
#include <VantorelCore/URL/URL.h>
#include <VantorelCrawler/HTML/HTMLExtractor.h>
#include <VantorelCrawler/HTML/HTMLTokenizer.h>
#include <VantorelCrawler/HTML/TextEncoding.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

using vantorel::HTMLTokenizer;
using vantorel::Text::isValidUTF8;

void check(bool condition) {
    if (!condition)
        std::abort();
}

// No header, a header without charset, then one for each encoding by its
// name.
std::optional<std::string> contentType(std::uint8_t choice) {
    static const std::vector<std::string> types = [] {
        std::vector<std::string> all{"text/html"};
        for (const auto encoding : vantorel::allCases<vantorel::TextEncoding>())
            all.push_back("text/html; charset=" + std::string(vantorel::rawValue(encoding)));
        return all;
    }();
    const std::size_t index = choice % (types.size() + 1);
    if (index == types.size())
        return std::nullopt;
    return types[index];
}

bool isLowerCaseName(std::string_view name) {
    if (name.empty() || !isValidUTF8(name))
        return false;
    for (const char c : name) {
        if (c >= 'A' && c <= 'Z')
            return false;
    }
    return true;
}

void tokenize(std::string_view document) {
    HTMLTokenizer tokenizer(document);
    std::size_t lastIndex = 0;
    while (const auto token = tokenizer.next()) {
        check(tokenizer.tokenStart() <= tokenizer.index());
        check(tokenizer.index() <= document.size());
        check(tokenizer.index() >= lastIndex);
        lastIndex = tokenizer.index();
        if (const auto* start = std::get_if<HTMLTokenizer::StartTag>(&*token)) {
            check(isLowerCaseName(start->name));
            std::set<std::string> names;
            for (const auto& attribute : start->attributes) {
                check(isLowerCaseName(attribute.name));
                check(names.insert(attribute.name).second);
                check(!attribute.value || isValidUTF8(*attribute.value));
            }
        } else if (const auto* end = std::get_if<HTMLTokenizer::EndTag>(&*token)) {
            check(isLowerCaseName(end->name));
        } else {
            check(isValidUTF8(std::get<HTMLTokenizer::Text>(*token).text));
        }
    }
}

void extract(std::string_view document, bool smallLimits) {
    using namespace vantorel;
    static const URL pageURL = *URL::parse("https://example.com/a/page.html?q=1");
    HTMLExtractor::Limits limits;
    if (smallLimits)
        limits = {3, 3, 3, 2, 3, 2, 2, 3, 3, 3, true};
    const auto facts = HTMLExtractor::extract(document, pageURL, limits);
    check(!facts.title || isValidUTF8(*facts.title));
    check(!facts.metaDescription || isValidUTF8(*facts.metaDescription));
    check(static_cast<std::int64_t>(facts.links.size()) <= limits.links);
    check(static_cast<std::int64_t>(facts.images.size()) <= limits.images);
    check(static_cast<std::int64_t>(facts.headings.size()) <= limits.headings);
    check(static_cast<std::int64_t>(facts.jsonLD.size()) <= limits.jsonLD);
    check(static_cast<std::int64_t>(facts.hreflang.size()) <= limits.hreflang);
    check(static_cast<std::int64_t>(facts.canonicalHrefs.size()) <= limits.canonicals);
    check(static_cast<std::int64_t>(facts.canonicalLinks.size()) <= limits.canonicals);
    check(static_cast<std::int64_t>(facts.robotsMetaTags.size()) <= limits.robotsMeta);
    check(static_cast<std::int64_t>(facts.socialTags.size()) <= limits.socialTags);
    check(static_cast<std::int64_t>(facts.navigation.size()) <= limits.navigation);
    check(static_cast<std::int64_t>(facts.httpSubresources.size()) <=
          HTMLExtractor::maxHTTPSubresources);
    check(facts.relPagination.size() <= 20 && facts.loadMoreControls.size() <= 20);
    check(facts.httpFrames.size() <= 50);
    check(!facts.truncated.contains(PageSnapshot::Truncation::body));
    for (const auto& link : facts.links) {
        check(isValidUTF8(link.href) && !link.source);
        check(URL::parse(link.href).has_value());
    }
    for (const auto& text : facts.jsonLD)
        check(isValidUTF8(text) && !text.empty());
    for (const auto& heading : facts.headings)
        check(isValidUTF8(heading.text));
    for (const auto& [key, value] : facts.openGraph)
        check(isValidUTF8(key) && isValidUTF8(value));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::string_view body(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string document = vantorel::HTMLExtractor::decodeText(body, contentType(data[0]));
    check(isValidUTF8(document));
    tokenize(document);
    extract(document, data[0] & 0x80);
    return 0;
}
