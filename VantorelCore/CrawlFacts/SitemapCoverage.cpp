/*
 * Works out which sitemaps may speak for which pages. The constructor takes over the crawl facts
 * and fills two maps keyed by sitemap address, one of final addresses and one of robots.txt
 * scopes. scopes() joins both with the location scopes, and sitemapMayList(), readSitemaps() and
 * unreadSitemaps() rest on its answer. violations() uses the same scopes the other way round, for
 * listed URLs that none of them contains. Lookups compare address text exactly as stored.
 */
#include <VantorelCore/CrawlFacts/SitemapCoverage.h>
#include <VantorelCore/Site/SiteURL.h>

#include <algorithm>
#include <deque>
#include <unordered_set>

namespace vantorel {

namespace {

using Scopes = std::set<SitemapScope>;

// The robots.txt scopes of a fact's address and of its final address.
Scopes robotsScopes(const RobotsTxtFact& fact) {
    // A set, so two addresses with the same scope give it once. It stays empty when neither
    // address yields a scope.
    Scopes scopes;
    if (auto scope = SitemapScope::robotsTxt(fact.url))
        scopes.insert(std::move(*scope));
    if (fact.finalURL) {
        if (auto scope = SitemapScope::robotsTxt(*fact.finalURL))
            scopes.insert(std::move(*scope));
    }
    return scopes;
}

// Adds `added` to `target`; whether anything was new.
bool addAll(Scopes& target, const Scopes& added) {
    // Insertion can only grow the set, so a changed size means a new scope. Adding {A, B} to {A}
    // goes from 1 to 2 and gives true; adding it again gives false, which is what ends the
    // hand-down in the constructor.
    const std::size_t before = target.size();
    target.insert(added.begin(), added.end());
    return target.size() != before;
}

bool wasNotFullyRead(const SitemapFact& fact) {
    // A guessed default location that does not exist is no unread sitemap.
    if (!fact.isSuccess() && fact.source != SitemapFact::Source::defaultLocation)
        return true;
    // A successful answer can still have been read only in part, which a recorded error or failure
    // shows.
    if (fact.isSuccess() && (fact.error || fact.failure))
        return true;
    return fact.exceedsURLLimit();
}

} // namespace

// The parameter is moved from at once. The body reads the member, and pointers taken below point
// into it.
SitemapCoverage::SitemapCoverage(CrawlFacts facts_)
    : facts(std::move(facts_)) {
    for (const SitemapFact& fact : facts.sitemaps) {
        // emplace keeps the first entry, so where facts share an address, the first one with a
        // final address counts.
        if (fact.finalURL)
            finalURLs.emplace(fact.url, *fact.finalURL);
    }

    // Scopes that are empty make no entry, so an address found in this map has at least one scope.
    // The empty() and contains() tests below rely on that.
    const auto anchor = [&](const std::string& sitemapURL, const Scopes& scopes) {
        if (!scopes.empty())
            addAll(anchors[sitemapURL], scopes);
    };

    // Sitemaps that a parsed robots.txt file declares.
    for (const RobotsTxtFact* robots : facts.robotsTxtFacts()) {
        if (robots->outcome != RobotsTxtFact::Outcome::parsed || !robots->rules ||
            robots->rules->sitemaps.empty())
            continue;
        // Sitemap lines may be relative and are resolved against this address, so a file whose
        // address does not parse declares nothing here.
        const auto robotsURL = URL::parseLenient(robots->url);
        if (!robotsURL)
            continue;
        const Scopes scopes = robotsScopes(*robots);
        std::unordered_set<std::string> declared;
        for (const std::string& value : robots->rules->sitemaps) {
            if (const auto resolved = SiteURL::resolve(value, *robotsURL))
                declared.insert(resolved->absoluteString());
        }
        for (const SitemapFact& fact : facts.sitemaps) {
            // A match by the final address is still stored under the fact's own address, because
            // scopes() looks it up by that.
            if (declared.contains(fact.url) || (fact.finalURL && declared.contains(*fact.finalURL)))
                anchor(fact.url, scopes);
        }
        if (facts.unreadSitemaps) {
            for (const SitemapReference& reference : *facts.unreadSitemaps) {
                if (declared.contains(reference.url))
                    anchor(reference.url, scopes);
            }
        }
    }

    // Every sitemap found through a robots.txt Sitemap line gets the primary
    // file's scopes, also when its address was written differently.
    if (facts.robotsTxt && facts.robotsTxt->outcome == RobotsTxtFact::Outcome::parsed) {
        // This pass goes by the recorded source instead of comparing addresses. Scopes are added
        // to those of the pass above and replace nothing.
        const Scopes scopes = robotsScopes(*facts.robotsTxt);
        for (const SitemapFact& fact : facts.sitemaps) {
            if (fact.source == SitemapFact::Source::robotsTxt)
                anchor(fact.url, scopes);
        }
        if (facts.unreadSitemaps) {
            for (const SitemapReference& reference : *facts.unreadSitemaps) {
                if (reference.source == SitemapFact::Source::robotsTxt)
                    anchor(reference.url, scopes);
            }
        }
    }

    // Indexes hand their robots.txt scopes down to the sitemaps they list,
    // through any depth; sets only grow, so cycles end.
    if (anchors.empty())
        return;
    // The pointers lead into the facts, which must not change while this map is in use. Facts with
    // the same address pool their children under one key.
    std::map<std::string, std::vector<const std::string*>> children;
    for (const SitemapFact& fact : facts.sitemaps) {
        auto& listed = children[fact.url];
        for (const std::string& child : fact.childSitemaps)
            listed.push_back(&child);
    }
    std::deque<std::string> pending;
    for (const SitemapFact& fact : facts.sitemaps) {
        if (anchors.contains(fact.url))
            pending.push_back(fact.url);
    }
    while (!pending.empty()) {
        // Taken out before pop_front() destroys the element.
        const std::string parent = std::move(pending.front());
        pending.pop_front();
        const auto found = children.find(parent);
        if (found == children.end())
            continue;
        // A copy, because an index that lists itself would otherwise have its set inserted into
        // itself.
        const Scopes inherited = anchors[parent];
        for (const std::string* child : found->second) {
            // Only a child that gained a scope is queued again. If A and B list each other and
            // only A has a scope, A passes it to B, B gives A nothing new, and the queue runs
            // empty.
            if (addAll(anchors[*child], inherited))
                pending.push_back(*child);
        }
    }
}

std::vector<SitemapScope> SitemapCoverage::scopes(std::string_view sitemapURL) const {
    const std::string key(sitemapURL);
    std::vector<SitemapScope> result;
    // The given address comes before the final one; violations() relies on this order when it
    // falls back to the last location scope.
    std::vector<std::string_view> candidates{sitemapURL};
    if (const auto final = finalURLs.find(key); final != finalURLs.end())
        candidates.push_back(final->second);
    for (const std::string_view candidate : candidates) {
        auto scope = SitemapScope::location(candidate);
        if (scope && std::find(result.begin(), result.end(), *scope) == result.end())
            result.push_back(std::move(*scope));
    }

    const auto anchored = anchors.find(key);
    if (anchored == anchors.end())
        return result;
    // Sorted by origin and path prefix as one text; scopes with equal texts keep the set's order.
    std::vector<SitemapScope> sorted(anchored->second.begin(), anchored->second.end());
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
        return a.origin + a.pathPrefix < b.origin + b.pathPrefix;
    });
    for (SitemapScope& scope : sorted) {
        // The result grows during this loop, so a whole-origin scope added here also covers later
        // ones. A taken scope with the prefix "/" makes further scopes of its origin redundant,
        // while one with "/blog/" does not.
        const bool wholeOriginTaken =
            std::any_of(result.begin(), result.end(), [&](const SitemapScope& taken) {
                return taken.origin == scope.origin && taken.pathPrefix == "/";
            });
        if (!wholeOriginTaken)
            result.push_back(std::move(scope));
    }
    return result;
}

bool SitemapCoverage::sitemapMayList(std::string_view sitemapURL, std::string_view pageURL) const {
    // A page address that does not parse is covered by no sitemap.
    const auto page = SitemapScope::Parts::parse(pageURL);
    if (!page)
        return false;
    const auto all = scopes(sitemapURL);
    return std::any_of(all.begin(), all.end(),
                       [&](const SitemapScope& scope) { return scope.contains(*page); });
}

std::vector<SitemapCoverage::ListedViolation>
SitemapCoverage::violations(const SitemapFact& sitemap) const {
    const auto all = scopes(sitemap.url);
    // Points into the vector above, which therefore has to stay alive and unchanged until the end.
    std::vector<const SitemapScope*> locations;
    for (const SitemapScope& scope : all) {
        if (scope.basis == SitemapScope::Basis::location)
            locations.push_back(&scope);
    }
    std::vector<ListedViolation> result;
    // Without a location scope there is nothing to measure a URL against, so no violation is
    // reported, whatever is listed.
    if (locations.empty())
        return result;

    // Holds views of the sitemap's own strings, which outlive it.
    std::unordered_set<std::string_view> reported;
    for (const std::string& listed : sitemap.urls) {
        const auto parts = SitemapScope::Parts::parse(listed);
        if (parts && std::any_of(all.begin(), all.end(),
                                 [&](const SitemapScope& scope) { return scope.contains(*parts); }))
            continue;
        if (!reported.insert(listed).second)
            continue;
        // Judged against the scope of its own origin when there is one, else
        // the last: the final address's directory when the sitemap was redirected.
        const SitemapScope* chosen = locations.back();
        if (parts) {
            const std::string origin = parts->origin();
            // The first match wins, so the sitemap's own address goes before its final one. With
            // scopes on a.example and then b.example, a URL on a.example is judged by the first
            // and one on c.example by the last.
            const auto sameOrigin =
                std::find_if(locations.begin(), locations.end(),
                             [&](const SitemapScope* scope) { return scope->origin == origin; });
            if (sameOrigin != locations.end())
                chosen = *sameOrigin;
        }
        result.push_back(ListedViolation{
            .url = listed,
            .violation = chosen->violation(listed).value_or(SitemapScope::Violation::path),
        });
    }
    return result;
}

std::vector<const SitemapFact*> SitemapCoverage::readSitemaps(std::string_view pageURL) const {
    // The pointers lead into this object's facts and are valid only while those stay in place.
    std::vector<const SitemapFact*> result;
    for (const SitemapFact& fact : facts.sitemaps) {
        if (fact.wasReadAsPageList() && sitemapMayList(fact.url, pageURL))
            result.push_back(&fact);
    }
    return result;
}

std::vector<std::string> SitemapCoverage::unreadSitemaps(std::string_view pageURL) const {
    std::vector<std::string> result;
    for (const SitemapFact& fact : facts.sitemaps) {
        if (wasNotFullyRead(fact) && sitemapMayList(fact.url, pageURL))
            result.push_back(fact.url);
    }
    if (facts.unreadSitemaps) {
        for (const SitemapReference& reference : *facts.unreadSitemaps) {
            if (sitemapMayList(reference.url, pageURL))
                result.push_back(reference.url);
        }
    }
    return result;
}

bool SitemapCoverage::unreadSitemapsOmitted() const {
    // A missing list counts as zero stored.
    const std::size_t stored = facts.unreadSitemaps ? facts.unreadSitemaps->size() : 0;
    // The sign is tested before the cast, since -1 would turn into a huge unsigned number. A count
    // of 12 with 10 stored gives true; equal numbers or a missing count give false.
    return facts.unreadSitemapCount && *facts.unreadSitemapCount >= 0 &&
           static_cast<std::size_t>(*facts.unreadSitemapCount) > stored;
}

} // namespace vantorel
