// Pages compared with each other: shared titles, meta descriptions and
// visible text, and internal links whose crawled target failed.
//
// Each check groups in one pass over the pages and then walks the groups; a
// group's findings share its one sorted list, and each finding copies only
// the first entries its detail and evidence show, so ten thousand pages with
// one title stay linear.

#include <VantorelAnalysis/Evidence/HTMLOrigin.h>
#include <VantorelAnalysis/Site/SiteAnalyzer.h>
#include <VantorelCore/HTTPFacts/HTTPStatusText.h>
#include <VantorelCore/Text/UTF8.h>
#include <VantorelCore/Text/Unicode.h>
#include <VantorelCore/Text/Wording.h>

#include <algorithm>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace vantorel {

namespace {

// The detail names this many entries of a list.
constexpr std::int64_t shownExamples = 3;

} // namespace

std::vector<const PageSnapshot*>
SiteAnalyzer::indexableHTMLPages(const std::vector<PageSnapshot>& pages) {
    std::vector<const PageSnapshot*> result;
    for (const PageSnapshot& page : pages) {
        if (page.isSuccess() && page.isHTML() && !page.isNoindexInAnyVersion())
            result.push_back(&page);
    }
    return result;
}

SiteAnalyzer::OtherEntries
SiteAnalyzer::otherEntries(const std::vector<std::string_view>& sortedGroup,
                           std::initializer_list<std::string_view> excluded, std::size_t limit) {
    const auto isExcluded = [&](std::string_view entry) {
        return std::find(excluded.begin(), excluded.end(), entry) != excluded.end();
    };
    OtherEntries others;
    // Counted by lookups, not by a walk: a group of thousands is walked only
    // as far as its first entries.
    others.count = static_cast<std::int64_t>(sortedGroup.size());
    for (auto it = excluded.begin(); it != excluded.end(); ++it) {
        if (std::find(excluded.begin(), it, *it) == it &&
            std::binary_search(sortedGroup.begin(), sortedGroup.end(), *it))
            --others.count;
    }
    for (std::string_view entry : sortedGroup) {
        if (others.first.size() == limit)
            break;
        if (!isExcluded(entry))
            others.first.emplace_back(entry);
    }
    return others;
}

std::string SiteAnalyzer::anchorTextSuffix(const std::optional<std::vector<std::string>>& texts) {
    if (!texts || texts->empty())
        return {};
    std::vector<std::string> shown;
    for (std::size_t i = 0; i < texts->size() && i < static_cast<std::size_t>(shownExamples); ++i)
        shown.push_back((*texts)[i].empty() ? "(no text)" : "\"" + (*texts)[i] + "\"");
    return " Anchor text: " +
           Text::joinedWithRest(shown, shownExamples, static_cast<std::int64_t>(texts->size())) +
           ".";
}

// Not built yet: reports nothing.

std::vector<Finding> SiteAnalyzer::checkDuplicates(const std::vector<PageSnapshot>&,
                                                   std::optional<std::string> PageSnapshot::*,
                                                   IssueCode, std::string_view, std::string_view,
                                                   std::string_view) const {
    return {};
}

std::vector<Finding> SiteAnalyzer::checkBrokenInternalLinks(const std::vector<PageSnapshot>&,
                                                            const URL&, CrawlScope) const {
    return {};
}

std::vector<Finding>
SiteAnalyzer::checkDuplicatesWithoutCanonical(const std::vector<PageSnapshot>&) const {
    return {};
}

} // namespace vantorel
