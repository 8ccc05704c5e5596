#pragma once

// The pieces every robots-directive finding builds its detail and evidence
// from: a statement as written, a statement as an evidence record, the
// origin of a statement list, the item saying robots meta tags were cut,
// which directive set a noindex finding is about, and the words for
// crawlers and noindex scopes. Pure functions; none fails.

#include <VantorelCore/Findings/EvidenceItem.h>
#include <VantorelCore/Page/PageSnapshot.h>
#include <VantorelCore/PageFacts/RobotsDirectives.h>
#include <VantorelCore/PageFacts/RobotsStatement.h>
#include <VantorelCore/Robots/SearchCrawler.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel {

// Each statement's markup, followed by " (in <body>)" for a meta tag in the
// body, joined by "; "; empty for no statements.
std::string markupList(const std::vector<RobotsStatement>& statements);

// "source", "user_agent", "text", "in_body" and "origin". "in_body" is null
// for a meta statement of a page version that did not record its robots
// meta tags one by one (older scans), since the position is unknown there;
// "origin" is "http_header" for a header statement, else `origin`.
EvidenceRecord evidenceRecord(const RobotsStatement& statement, EvidenceOrigin origin,
                              bool metaTagsRecorded);
std::vector<EvidenceRecord> evidenceRecords(const std::vector<RobotsStatement>& statements,
                                            EvidenceOrigin origin, bool metaTagsRecorded);

// http_header when there are statements and all came from X-Robots-Tag
// headers; `defaultOrigin` otherwise (also for none).
EvidenceOrigin evidenceOrigin(const std::vector<RobotsStatement>& statements,
                              EvidenceOrigin defaultOrigin);

// "robots_meta_capped", present only when the page's robots meta tags were
// cut at the per-page limit. A rendered page gets raw_vs_rendered whatever
// `origin` says, since either version may have been cut.
std::optional<EvidenceItem> robotsMetaCappedItem(const PageSnapshot& page, EvidenceOrigin origin);

// The present items, in order.
std::vector<EvidenceItem> presentEvidenceItems(std::vector<std::optional<EvidenceItem>> items);

// Whether the analysed document, or the served HTML of a rendered page,
// recorded its robots meta tags one by one.
bool robotsMetaTagsRecorded(const PageSnapshot& page);
bool servedRobotsMetaTagsRecorded(const PageSnapshot& page);

// The directives a noindex finding is about: the analysed ones when they say
// noindex (to Googlebot or Bingbot, or to `crawler` alone when one is given)
// or the page was not rendered, else the served HTML's.
struct NoindexEvidenceDirectives {
    RobotsDirectives directives;
    EvidenceOrigin origin = EvidenceOrigin::rawHTML;
    bool metaTagsRecorded = false;
};
NoindexEvidenceDirectives
noindexEvidenceDirectives(const PageSnapshot& page,
                          std::optional<SearchCrawler> crawler = std::nullopt);

// The statements, in order, that carry a directive with one of the names
// and reach at least one of the crawlers.
std::vector<RobotsStatement> statementsCarrying(const RobotsDirectives& directives,
                                                std::initializer_list<std::string_view> names,
                                                const std::vector<SearchCrawler>& crawlers);

// "all search engines", "Google and Bing", … / "all_search_engines", ….
std::string_view noindexScopeText(RobotsDirectives::NoindexScope scope);
std::string_view noindexScopeValue(RobotsDirectives::NoindexScope scope);

// "Google" or "Bing".
std::string_view crawlerWord(SearchCrawler crawler);
// "Google and Bing" for both crawlers, else the one crawler's word.
std::string crawlerListText(const std::vector<SearchCrawler>& crawlers);

// The strings in order, each at its first occurrence only.
std::vector<std::string> orderedUnique(const std::vector<std::string>& strings);

} // namespace vantorel
