#pragma once

// The evidence of the canonical findings, and records other checks share:
// from which source a canonical declaration was read, the item lists of the
// page-level canonical findings, a page's noindex statements as records, and
// robots.txt verdicts as records. Pure functions; none fails.

#include <VantorelCore/CrawlFacts/CrawlFacts.h>
#include <VantorelCore/Findings/EvidenceItem.h>
#include <VantorelCore/Page/PageSnapshot.h>
#include <VantorelCore/PageFacts/CanonicalLink.h>
#include <VantorelCore/PageFacts/RobotsDirectives.h>
#include <VantorelCore/Robots/RobotsVerdict.h>
#include <VantorelCore/Support/RawValueEnum.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel {

namespace CanonicalEvidence {

// Where a canonical was declared. Lists put linkElement first.
enum class Declaration { linkElement, linkHeader };

} // namespace CanonicalEvidence

template <>
struct EnumTable<CanonicalEvidence::Declaration> {
    static constexpr std::array entries{
        EnumEntry{CanonicalEvidence::Declaration::linkElement, "html_link_element"},
        EnumEntry{CanonicalEvidence::Declaration::linkHeader, "http_link_header"},
    };
};

namespace CanonicalEvidence {

// http_header when every declaration is a Link header; the page's HTML
// origin otherwise, also for no declarations.
EvidenceOrigin origin(const std::vector<Declaration>& declarations, const PageSnapshot& page);
// The origin of the declarations that name `target` (an href names it when
// it resolves to it, or, unresolvable, equals it): http_header only when
// Link headers name it and no element does.
EvidenceOrigin origin(std::string_view target, const PageSnapshot& page);

// "ignored_canonicals", listing the links search engines ignore (outside
// <head>, with ignored attributes, or with an empty href); nothing when
// there is none.
std::optional<std::vector<EvidenceItem>> missingItems(const std::vector<CanonicalLink>& links,
                                                      const PageSnapshot& page);
std::vector<EvidenceItem> duplicateTagItems(std::string_view href, std::int64_t count,
                                            const PageSnapshot& page);
std::vector<EvidenceItem> headerConflictItems(const std::vector<std::string>& headerTargets,
                                              const std::vector<std::string>& htmlTargets,
                                              const PageSnapshot& page);
std::vector<EvidenceItem> declarationItems(std::string_view href,
                                           const std::optional<std::string>& target,
                                           const std::vector<Declaration>& declarations,
                                           const PageSnapshot& page);
std::vector<EvidenceItem>
ignoredAttributeItems(const std::vector<std::string>& names,
                      const std::optional<std::map<std::string, std::string>>& values,
                      const PageSnapshot& page);
std::vector<EvidenceItem> paginationItems(std::string_view target, std::int64_t pageNumber,
                                          const PageSnapshot& page);

// "href" (as written), "reason" ("outside_head", "ignored_attributes" or
// "empty_href") and "ignored_attributes" (the names joined with ", ").
EvidenceRecord ignoredCanonicalRecord(const CanonicalLink& link);

// The statements that say noindex or none and reach Googlebot or Bingbot.
std::vector<RobotsStatement> noindexStatements(const RobotsDirectives& directives);
EvidenceRecord noindexStatementRecord(const RobotsStatement& statement, EvidenceOrigin origin);

// The noindex statements of the page as analysed or, when it has none, of
// its served HTML, as records, with the origin of the list.
struct NoindexStatementRecords {
    std::vector<EvidenceRecord> records;
    EvidenceOrigin origin = EvidenceOrigin::rawHTML;
};
NoindexStatementRecords noindexStatementRecords(const PageSnapshot& page);

// The verdict robots.txt gives the crawl's own token for a URL, with the
// keys of a RobotsVerdict record; nothing when the text is no URL, no
// robots.txt fact covers its origin, or a parsed fact holds no rules.
std::optional<EvidenceRecord> robotsVerdictRecords(std::string_view url, const CrawlFacts& facts);

// The evidence of a canonical target that failed (canonicalTargetError),
// redirected (canonicalTargetRedirect) or that robots.txt kept the crawl
// from (canonicalTargetBlocked): "canonical_target", with the origin of the
// declarations on `page` that name it, then what is known of the target.
std::vector<EvidenceItem> targetErrorItems(const std::string& target,
                                           const PageSnapshot& targetPage,
                                           const PageSnapshot& page);
std::vector<EvidenceItem> targetRedirectItems(const std::string& target,
                                              const PageSnapshot& targetPage,
                                              const PageSnapshot& page);
std::vector<EvidenceItem> targetBlockedItems(const std::string& target, const PageSnapshot& page,
                                             const CrawlFacts& facts);
// "canonical_target" alone.
EvidenceItem targetItem(const std::string& target, const PageSnapshot& page);

} // namespace CanonicalEvidence

// "crawler", "allowed", "rule" (the deciding rule as a robots.txt line),
// "line", "group", "robots_url" and "unreachable"; null where the verdict has
// no rule, line or group.
EvidenceRecord evidenceRecord(const RobotsVerdict& verdict);

} // namespace vantorel
