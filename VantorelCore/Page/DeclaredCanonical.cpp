/*
 * Resolves the canonical hrefs of link elements and Link headers into one set of URLs, with a flag
 * for each kind that yielded one. The size of the set then decides whether there is an answer.
 */
#include <VantorelCore/Page/DeclaredCanonical.h>
#include <VantorelCore/PageFacts/CanonicalTargets.h>
#include <VantorelCore/Text/Trim.h>

#include <set>

namespace vantorel {

std::optional<DeclaredCanonical> DeclaredCanonical::single(const PageSnapshot& page, bool served) {
    const std::vector<std::string> elementHrefs =
        served && page.raw ? page.raw->canonicalElementHrefs() : page.canonicalElementHrefs();

    std::set<std::string> urls;
    bool fromElements = false;
    for (const auto& href : elementHrefs) {
        if (auto url = page.absoluteURL(href)) {
            urls.insert(std::move(*url));
            fromElements = true;
        }
    }
    bool fromHeader = false;
    for (const auto& value : page.canonicalLinkHeaders()) {
        const std::string_view trimmed = Text::trimWhitespaceAndNewlines(value);
        if (trimmed.empty())
            continue;
        if (auto url = page.absoluteURL(trimmed)) {
            urls.insert(std::move(*url));
            fromHeader = true;
        }
    }

    if (urls.size() != 1)
        return std::nullopt;
    DeclaredCanonical canonical{.url = *urls.begin()};
    if (fromElements)
        canonical.sources.push_back(Source::linkElement);
    if (fromHeader)
        canonical.sources.push_back(Source::httpHeader);
    return canonical;
}

} // namespace vantorel
