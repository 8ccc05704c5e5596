#include <VantorelCore/HTTPFacts/ResourceOrigin.h>
#include <VantorelCore/Page/CoveragePage.h>
#include <VantorelCrawler/Resources/ResourceCandidate.h>

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace vantorel {

namespace {

// Kinds as a bit set, so the declaration order comes out for free.
using KindSet = unsigned;

KindSet bit(ResourceReference::Kind kind) {
    return 1u << static_cast<unsigned>(kind);
}

std::vector<ResourceReference::Kind> kindList(KindSet set) {
    std::vector<ResourceReference::Kind> kinds;
    for (const auto kind : allCases<ResourceReference::Kind>()) {
        if (set & bit(kind))
            kinds.push_back(kind);
    }
    return kinds;
}

int bestRank(KindSet set) {
    int best = requestRank(ResourceReference::Kind::image);
    for (const auto kind : allCases<ResourceReference::Kind>()) {
        if (set & bit(kind))
            best = std::min(best, requestRank(kind));
    }
    return best;
}

struct PageURL {
    const std::string* url = nullptr;
    std::size_t firstPosition = 0;
    KindSet kinds = 0;
};

} // namespace

ResourceInventory ResourceCandidate::gather(const std::vector<ResourceCheckCoverage::Page>& pages,
                                            const URL& startURL, CrawlScope scope,
                                            const ResourceCheckLimits& limits) {
    ResourceInventory inventory;
    const auto eligible = ResourceCheckCoverage::eligiblePages(pages, startURL, scope);

    std::unordered_map<std::string, KindSet> crawlKinds;
    std::vector<std::string> firstSeen;
    std::unordered_set<std::string> sameOriginURLs;
    std::vector<std::vector<std::string>> selections;
    const auto perPageLimit =
        static_cast<std::size_t>(std::max<std::int64_t>(limits.maxCandidatesPerPage, 0));

    for (const auto& page : eligible) {
        if (page.truncated &&
            std::ranges::find(*page.truncated, Truncation::resources) != page.truncated->end())
            inventory.inventoryCapped = true;
        const auto pageOrigin = ResourceOrigin::key(page.finalURL);

        std::vector<PageURL> pageURLs;
        std::unordered_map<std::string_view, std::size_t> indexOnPage;
        const auto& references = *page.resourceReferences;
        for (std::size_t position = 0; position < references.size(); ++position) {
            const auto& reference = references[position];
            auto [found, isNew] = indexOnPage.try_emplace(reference.url, pageURLs.size());
            if (isNew) {
                pageURLs.push_back({&reference.url, position, 0});
                if (crawlKinds.try_emplace(reference.url, 0).second)
                    firstSeen.push_back(reference.url);
            }
            pageURLs[found->second].kinds |= bit(reference.kind);
            crawlKinds[reference.url] |= bit(reference.kind);
        }
        inventory.referencesFound += static_cast<std::int64_t>(pageURLs.size());

        std::vector<const PageURL*> sameOrigin;
        if (pageOrigin) {
            for (const auto& entry : pageURLs) {
                if (ResourceOrigin::key(*entry.url) == pageOrigin)
                    sameOrigin.push_back(&entry);
            }
        }
        std::ranges::sort(sameOrigin, [](const PageURL* a, const PageURL* b) {
            const int rankA = bestRank(a->kinds);
            const int rankB = bestRank(b->kinds);
            return rankA != rankB ? rankA < rankB : a->firstPosition < b->firstPosition;
        });
        std::vector<std::string> selection;
        for (const auto* entry : sameOrigin) {
            sameOriginURLs.insert(*entry->url);
            if (selection.size() < perPageLimit)
                selection.push_back(*entry->url);
        }
        selections.push_back(std::move(selection));
    }

    std::size_t rounds = 0;
    for (const auto& selection : selections)
        rounds = std::max(rounds, selection.size());
    std::unordered_set<std::string> taken;
    for (std::size_t round = 0; round < rounds; ++round) {
        for (const auto& selection : selections) {
            if (round >= selection.size() || !taken.insert(selection[round]).second)
                continue;
            inventory.candidates.push_back(
                {selection[round], kindList(crawlKinds[selection[round]])});
        }
    }

    for (const auto& url : firstSeen) {
        if (taken.contains(url))
            continue;
        inventory.skipped.push_back({url, kindList(crawlKinds[url]),
                                     sameOriginURLs.contains(url)
                                         ? ResourceCheckOutcome::skippedPageLimit
                                         : ResourceCheckOutcome::skippedCrossOrigin});
    }
    return inventory;
}

ResourceInventory ResourceCandidate::gather(const std::vector<PageSnapshot>& pages,
                                            const URL& startURL, CrawlScope scope,
                                            const ResourceCheckLimits& limits) {
    return gather(coveragePages(pages), startURL, scope, limits);
}

} // namespace vantorel
