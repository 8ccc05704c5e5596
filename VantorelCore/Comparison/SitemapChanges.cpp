#include <VantorelCore/Comparison/SitemapChanges.h>
#include <VantorelCore/Comparison/StandardKeyArena.h>
#include <VantorelCore/Support/Saturating.h>

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace vantorel {

namespace {

constexpr std::uint32_t noIndex = UINT32_MAX;

bool isMissingFile(const SitemapFact& fact) {
    return fact.statusCode == 404 || fact.statusCode == 410;
}

// Whether a fact serves as a list of page URLs. The reader that records
// completeness marks every unusable file with an error or a failure; for
// older scans a file without a format or with a failure still counts when
// it lists no child sitemaps.
bool isUsable(const SitemapFact& fact, bool currentReader) {
    if (!fact.isSuccess() || fact.error)
        return false;
    if (currentReader)
        return !fact.failure && fact.format && *fact.format != SitemapFact::Format::xmlSitemapIndex;
    if (fact.format && !fact.failure)
        return !(*fact.format == SitemapFact::Format::xmlSitemapIndex &&
                 !fact.childSitemaps.empty());
    return fact.childSitemaps.empty();
}

bool wasReadInFull(const SitemapFact& fact, bool currentReader) {
    if (isMissingFile(fact))
        return true; // a missing sitemap lists nothing, and that is all of it
    if (fact.exceedsURLLimit())
        return false;
    if (!fact.isSuccess() || fact.error || fact.failure)
        return false;
    return currentReader || static_cast<std::int64_t>(fact.urls.size()) < SitemapFact::maxURLs;
}

struct Sitemap {
    std::string_view url; // as stored, of the first fact with this URL
    bool readInFull = false;
    std::optional<std::int64_t> urlCount; // present when used as a URL list
};

struct ListedPage {
    std::string_view url; // as stored, of its first entry
    // The sitemaps that list it: the first, and any others in extraSitemaps.
    std::uint32_t firstSitemap = noIndex;
    std::uint32_t extraSitemaps = noIndex;
    std::uint32_t lastFact = noIndex; // tells repeats within one file
};

// What one scan's sitemaps list, and which of them it read and read in full.
// Views point into the crawl facts and the key arena, which outlive it.
class Listing {
public:
    Listing(const CrawlFacts& facts, StandardKeyArena& keys) {
        const bool currentReader = facts.sitemapCompleteness.value_or(false);
        bool everyFileInFull = true;
        std::size_t listedEntries = 0;
        for (const auto& fact : facts.sitemaps)
            listedEntries += fact.urls.size();
        pages.reserve(listedEntries);

        for (std::uint32_t factIndex = 0; factIndex < facts.sitemaps.size(); ++factIndex) {
            const SitemapFact& fact = facts.sitemaps[factIndex];
            const std::uint32_t sitemapIndex = sitemapFor(fact.url, keys);
            const bool inFull = wasReadInFull(fact, currentReader);
            everyFileInFull = everyFileInFull && inFull;
            if (inFull)
                sitemaps[sitemapIndex].readInFull = true;
            if (!isUsable(fact, currentReader))
                continue;
            std::int64_t distinct = 0;
            for (const auto& url : fact.urls) {
                ListedPage& page =
                    pages.try_emplace(keys.key(url), ListedPage{.url = url}).first->second;
                if (page.lastFact == factIndex)
                    continue;
                page.lastFact = factIndex;
                ++distinct;
                addSitemap(page, sitemapIndex);
            }
            // A later file with the same URL replaces the count.
            sitemaps[sitemapIndex].urlCount = distinct;
        }
        const bool nothingLeftUnread = facts.unreadSitemapCount.value_or(0) == 0;
        complete = currentReader && nothingLeftUnread && everyFileInFull;
    }

    const Sitemap* sitemap(std::string_view key) const {
        const auto it = sitemapByKey.find(key);
        return it == sitemapByKey.end() ? nullptr : &sitemaps[it->second];
    }

    template <typename Body>
    bool allSitemapsOf(const ListedPage& page, Body&& body) const {
        if (!body(page.firstSitemap))
            return false;
        if (page.extraSitemaps == noIndex)
            return true;
        const auto& extra = extraSitemaps[page.extraSitemaps];
        return std::all_of(extra.begin(), extra.end(), body);
    }

    std::vector<Sitemap> sitemaps;
    std::vector<std::string_view> sitemapKeys; // by index
    std::unordered_map<std::string_view, std::uint32_t> sitemapByKey;
    std::unordered_map<std::string_view, ListedPage> pages;
    bool complete = false;

private:
    std::uint32_t sitemapFor(std::string_view url, StandardKeyArena& keys) {
        const std::string_view key = keys.key(url);
        const auto [it, inserted] =
            sitemapByKey.try_emplace(key, static_cast<std::uint32_t>(sitemaps.size()));
        if (inserted) {
            sitemaps.push_back({.url = url});
            sitemapKeys.push_back(key);
        }
        return it->second;
    }

    void addSitemap(ListedPage& page, std::uint32_t sitemapIndex) {
        if (page.firstSitemap == noIndex) {
            page.firstSitemap = sitemapIndex;
            return;
        }
        if (page.firstSitemap == sitemapIndex)
            return;
        if (page.extraSitemaps == noIndex) {
            page.extraSitemaps = static_cast<std::uint32_t>(extraSitemaps.size());
            extraSitemaps.emplace_back();
        }
        auto& extra = extraSitemaps[page.extraSitemaps];
        if (std::find(extra.begin(), extra.end(), sitemapIndex) == extra.end())
            extra.push_back(sitemapIndex);
    }

    // Pages listed by more than one sitemap are rare; they keep their other
    // sitemaps here rather than a list in every page.
    std::vector<std::vector<std::uint32_t>> extraSitemaps;
};

struct Judged {
    std::vector<std::string> proven; // standard text order
    std::int64_t unconfirmed = 0;
};

// The pages `side` lists and `other` does not, judged against `other`: a page
// is proven when every sitemap that lists it was read in full by `other`, or
// not read by it at all while its listing is complete.
Judged judgeOnlyIn(const Listing& side, const Listing& other) {
    std::vector<bool> covered(side.sitemaps.size());
    for (std::size_t i = 0; i < side.sitemaps.size(); ++i) {
        const Sitemap* there = other.sitemap(side.sitemapKeys[i]);
        covered[i] = there ? there->readInFull : other.complete;
    }
    std::vector<std::pair<std::string_view, std::string_view>> proven; // key, URL
    Judged judged;
    for (const auto& [key, page] : side.pages) {
        if (other.pages.contains(key))
            continue;
        if (side.allSitemapsOf(page, [&covered](std::uint32_t i) { return covered[i]; }))
            proven.emplace_back(key, page.url);
        else
            judged.unconfirmed = saturatingAdd<std::int64_t>(judged.unconfirmed, 1);
    }
    // Keys are unique and in NFC, so byte order is the standard text order.
    std::sort(proven.begin(), proven.end());
    judged.proven.reserve(proven.size());
    for (const auto& entry : proven)
        judged.proven.emplace_back(entry.second);
    return judged;
}

std::vector<SitemapFileChange> changedFiles(const Listing& base, const Listing& head) {
    std::vector<std::string_view> keys;
    for (const Listing* listing : {&base, &head}) {
        for (std::size_t i = 0; i < listing->sitemaps.size(); ++i) {
            if (listing->sitemaps[i].urlCount)
                keys.push_back(listing->sitemapKeys[i]);
        }
    }
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    std::vector<SitemapFileChange> files;
    for (std::string_view key : keys) {
        const Sitemap* before = base.sitemap(key);
        const Sitemap* after = head.sitemap(key);
        SitemapFileChange change{
            .url = std::string(before ? before->url : after->url),
            .urlCountBefore = before ? before->urlCount : std::nullopt,
            .urlCountAfter = after ? after->urlCount : std::nullopt,
        };
        if (change.urlCountBefore != change.urlCountAfter)
            files.push_back(std::move(change));
    }
    return files;
}

} // namespace

SitemapChanges SitemapChanges::make(const std::optional<CrawlFacts>& base,
                                    const std::optional<CrawlFacts>& head) {
    SitemapChanges changes;
    if (!base || !head) {
        changes.status = Status::notRecorded;
        return changes;
    }
    if (base->sitemaps.empty() || head->sitemaps.empty()) {
        changes.status = Status::notRead;
        return changes;
    }
    if (base->sitemapCompleteness.value_or(false) != head->sitemapCompleteness.value_or(false)) {
        changes.status = Status::readerChanged;
        return changes;
    }
    changes.status = Status::compared;

    StandardKeyArena keys;
    const Listing before(*base, keys);
    const Listing after(*head, keys);
    changes.urlCountBefore = static_cast<std::int64_t>(before.pages.size());
    changes.urlCountAfter = static_cast<std::int64_t>(after.pages.size());
    auto added = judgeOnlyIn(after, before);
    changes.added = std::move(added.proven);
    changes.unconfirmedAdded = added.unconfirmed;
    auto removed = judgeOnlyIn(before, after);
    changes.removed = std::move(removed.proven);
    changes.unconfirmedRemoved = removed.unconfirmed;
    changes.baseComplete = before.complete;
    changes.headComplete = after.complete;
    changes.files = changedFiles(before, after);
    return changes;
}

std::optional<bool> SitemapChanges::decreased() const {
    if (!urlCountBefore || !urlCountAfter)
        return std::nullopt;
    if (*urlCountAfter < *urlCountBefore)
        return headComplete == true ? std::optional(true) : std::nullopt;
    return baseComplete == true ? std::optional(false) : std::nullopt;
}

bool SitemapChanges::hasChanges() const {
    return !added.empty() || !removed.empty() || !files.empty() ||
           saturatingAdd(unconfirmedAdded, unconfirmedRemoved) > 0;
}

} // namespace vantorel
