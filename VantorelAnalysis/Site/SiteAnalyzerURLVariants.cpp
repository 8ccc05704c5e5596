// HTML pages served under URLs that differ only in the letter case of the
// path or in a trailing slash.

#include <VantorelAnalysis/Evidence/HTTPEvidence.h>
#include <VantorelAnalysis/Site/SiteAnalyzer.h>
#include <VantorelCore/Text/Unicode.h>
#include <VantorelCore/Text/Wording.h>

#include <algorithm>
#include <unordered_map>

namespace vantorel {

namespace {

// A group names this many of its other URLs, in the detail and the evidence;
// real variant groups are a handful of spellings, a hostile site may serve
// thousands.
constexpr std::size_t maxListedVariants = 50;

// The URL with its percent-encoded path lower-cased and one trailing "/"
// dropped (the root path keeps it); scheme, host, port, query and fragment
// as written.
std::optional<std::string> variantKey(std::string_view text) {
    const auto url = URL::parse(text);
    if (!url)
        return std::nullopt;
    URLComponents components = url->components();
    std::string path = Text::lowercased(components.percentEncodedPath);
    if (path.size() > 1 && path.ends_with('/'))
        path.pop_back();
    components.percentEncodedPath = std::move(path);
    return components.string();
}

} // namespace

std::vector<Finding> SiteAnalyzer::checkURLVariants(const std::vector<PageSnapshot>& pages) const {
    // A fetch that was redirected counts where it ended: a redirect from
    // /docs to /docs/ is the remedy, not a second address of the page. Only
    // addresses that answered themselves form a group, each once.
    std::unordered_map<std::string, std::vector<std::string_view>> groups;
    for (const PageSnapshot& page : pages) {
        if (!page.isSuccess() || !page.isHTML())
            continue;
        if (auto key = variantKey(page.finalURL))
            groups[std::move(*key)].push_back(page.finalURL);
    }
    std::vector<std::string> keys;
    for (const auto& [key, urls] : groups) {
        if (urls.size() >= 2)
            keys.push_back(key);
    }
    std::sort(keys.begin(), keys.end());

    std::vector<Finding> findings;
    for (const std::string& key : keys) {
        std::vector<std::string_view>& urls = groups[key];
        std::sort(urls.begin(), urls.end());
        urls.erase(std::unique(urls.begin(), urls.end()), urls.end());
        if (urls.size() < 2)
            continue;
        const auto count = static_cast<std::int64_t>(urls.size());
        for (std::string_view url : urls) {
            const OtherEntries others = otherEntries(urls, {url}, maxListedVariants);
            findings.push_back(Finding::make(
                IssueCode::urlDuplicateVariant, std::string(url), "",
                "Also reachable as " +
                    Text::joinedWithRest(others.first, maxListedVariants, others.count) + ".",
                std::nullopt, FindingEvidence{HTTPEvidence::urlVariantItems(others.first, count)}));
        }
    }
    return findings;
}

} // namespace vantorel
