/*
 * Reports pages whose structured data is at odds with what they or robots.txt tell Googlebot. For
 * each successful HTML page the declared types are gathered first, and a page without types is
 * skipped before any robots rule is looked at. The same type list then goes to two independent
 * checks, one for noindex and one for robots.txt, so a page can fail both. The two findings share
 * an issue code and page URL and are told apart by the third argument, "noindex" or "robots_txt".
 */
#include <VantorelAnalysis/Evidence/HTMLOrigin.h>
#include <VantorelAnalysis/Evidence/RobotsRuleEvidence.h>
#include <VantorelAnalysis/Evidence/RobotsStatementEvidence.h>
#include <VantorelAnalysis/StructuredData/BlockedPageStructuredData.h>
#include <VantorelAnalysis/StructuredData/StructuredDataGroup.h>
#include <VantorelCore/StructuredData/RetiredTypesAndInvalidValues.h>
#include <VantorelCore/StructuredData/StructuredDataDocument.h>
#include <VantorelCore/Text/Graphemes.h>
#include <VantorelCore/Text/JoinedText.h>

#include <utility>

namespace vantorel {

namespace {

constexpr std::int64_t ruleLineLimit = 120;

// For the sentence of a finding only: the joined list is cut to structuredDataTypeListLimit, while
// the evidence item gets the list itself with maxListedNames as its item limit.
std::string typeListText(const std::vector<std::string>& types) {
    return Text::cutWithinLimit(joinedText(types, ", "), structuredDataTypeListLimit);
}

EvidenceItem typesItem(const std::vector<std::string>& types, const PageSnapshot& page) {
    return textListEvidenceItem("structured_data_types", "Structured data types on the page",
                                EvidenceRole::observed, htmlOrigin(page), types, maxListedNames);
}

EvidenceItem documentationItem() {
    return configurationReference("google_documentation", "Google documentation",
                                  GoogleStructuredData::policiesDocumentation());
}

std::optional<Finding> noindexFinding(const PageSnapshot& page,
                                      const std::vector<std::string>& types) {
    // The chosen directives come with their origin, and the statements, their records and the
    // capped note below must all use that same origin, or the evidence would describe another
    // version of the page than the one judged.
    const NoindexEvidenceDirectives chosen =
        noindexEvidenceDirectives(page, SearchCrawler::googlebot);
    if (!chosen.directives.isNoindex(SearchCrawler::googlebot))
        return std::nullopt;
    const std::vector<RobotsStatement> statements = chosen.directives.noindexStatements();

    std::vector<EvidenceItem> items{
        typesItem(types, page),
        EvidenceItem::make("robots_statements", "noindex rules", EvidenceRole::observed,
                           evidenceOrigin(statements, chosen.origin),
                           EvidenceValue::records(evidenceRecords(statements, chosen.origin,
                                                                  chosen.metaTagsRecorded))),
        documentationItem(),
    };
    // Added last, and only when robotsMetaCappedItem returns an item, so the fixed items keep
    // their positions.
    if (auto capped = robotsMetaCappedItem(page, chosen.origin))
        items.push_back(std::move(*capped));
    return Finding::make(IssueCode::structuredDataOnBlockedPage, page.url, "noindex",
                         "The page has structured data (" + typeListText(types) +
                             ") and tells Googlebot noindex: " + markupList(statements) + ".",
                         std::nullopt, FindingEvidence{std::move(items)});
}

std::optional<Finding> robotsTxtFinding(const PageSnapshot& page,
                                        const std::vector<std::string>& types,
                                        const CrawlFacts& facts) {
    // The verdict is asked for the final URL, after redirects, while the finding is filed under
    // page.url. No verdict, an allowing one or an unreachable robots.txt gives no finding, since
    // none of them shows a rule that disallows the page.
    const auto verdict = facts.robotsVerdict(page.finalURL, SearchCrawler::googlebot);
    if (!verdict || verdict->allowed || verdict->unreachable)
        return std::nullopt;
    std::string detail = "The page has structured data (" + typeListText(types) +
                         "), but robots.txt disallows it for Googlebot";
    // A disallowing verdict may carry no rule. The sentence then ends after "Googlebot", and the
    // evidence record below is still made from the empty rule.
    if (verdict->rule)
        detail += " (" + Text::cutWithinLimit(verdict->rule->text(), ruleLineLimit) + ")";
    detail += ".";
    return Finding::make(
        IssueCode::structuredDataOnBlockedPage, page.url, "robots_txt", std::move(detail),
        htmlSource(page),
        FindingEvidence{{
            typesItem(types, page),
            EvidenceItem::make("googlebot_verdict", "Googlebot's verdict for this page",
                               EvidenceRole::observed, EvidenceOrigin::robotsTxt,
                               EvidenceValue::records({evidenceRecord(verdict->rule, verdict->group,
                                                                      verdict->allowed)})),
            EvidenceItem::make("robots_url", "robots.txt", EvidenceRole::reference,
                               EvidenceOrigin::url, EvidenceValue::url(verdict->robotsURL)),
            documentationItem(),
        }});
}

} // namespace

std::vector<std::string> structuredDataTypes(const PageSnapshot& page) {
    std::vector<std::string> types;
    // Recorded JSON-LD types win even when the recorded list is empty: the scripts are parsed only
    // if no list was recorded and the page has JSON-LD.
    if (page.pageTypeFacts && page.pageTypeFacts->jsonLDTypes) {
        types = *page.pageTypeFacts->jsonLDTypes;
    } else if (!page.jsonLD.empty()) {
        types = StructuredDataDocument::withDocument(
            page.jsonLD, std::nullopt,
            [](const StructuredDataDocument& document) { return document.allTypes(); });
    }
    // Microdata and RDFa types come only from the recorded facts, with no fallback. A page with
    // recorded JSON-LD types {Product} and microdata types {Article, Product} ends up with
    // {Article, Product}.
    if (page.pageTypeFacts) {
        const PageTypeFacts& facts = *page.pageTypeFacts;
        types.insert(types.end(), facts.microdataTypes.begin(), facts.microdataTypes.end());
        types.insert(types.end(), facts.rdfaTypes.begin(), facts.rdfaTypes.end());
    }
    return distinctSortedTypes(std::move(types));
}

std::vector<Finding> checkStructuredDataOnBlockedPages(const std::vector<PageSnapshot>& pages,
                                                       const CrawlFacts& facts,
                                                       const AnalyzerConfiguration& configuration) {
    if (!configuration.structuredDataPolicies)
        return {};
    std::vector<Finding> findings;
    for (const PageSnapshot& page : pages) {
        if (!page.isSuccess() || !page.isHTML())
            continue;
        const std::vector<std::string> types = structuredDataTypes(page);
        if (types.empty())
            continue;
        // Both checks run whatever the other returns; this order puts the noindex finding first.
        if (auto finding = noindexFinding(page, types))
            findings.push_back(std::move(*finding));
        if (auto finding = robotsTxtFinding(page, types, facts))
            findings.push_back(std::move(*finding));
    }
    return findings;
}

} // namespace vantorel
