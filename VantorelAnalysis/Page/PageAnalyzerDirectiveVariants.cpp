// Robots directives from other angles: whether a noindex page also says
// nofollow, a rule declared both in the HTML and in a header, and a
// nosnippet that limits what an AI agent may show of the page.

#include <VantorelAnalysis/AgentReadiness/AgentNosnippetEvidence.h>
#include <VantorelAnalysis/Evidence/HTMLOrigin.h>
#include <VantorelAnalysis/Evidence/RobotsStatementEvidence.h>
#include <VantorelAnalysis/Page/PageAnalyzer.h>
#include <VantorelCore/Agents/AgentPageDirectives.h>
#include <VantorelCore/PageFacts/DirectiveRedundancy.h>
#include <VantorelCore/Text/JoinedText.h>

#include <algorithm>
#include <utility>

namespace vantorel {

namespace {

// A statement record with the rules it takes part with and the crawlers it
// reaches.
EvidenceRecord combinationRecord(const RobotsStatement& statement,
                                 const std::vector<std::string>& rules, EvidenceOrigin origin,
                                 bool metaTagsRecorded) {
    // The two keys set below are assigned by name, so they would replace entries of the same name
    // in the basic record.
    EvidenceRecord record = evidenceRecord(statement, origin, metaTagsRecorded);
    std::vector<std::string> crawlers;
    for (const SearchCrawler crawler : statement.searchCrawlers())
        crawlers.emplace_back(rawValue(crawler));
    record["rules"] = EvidenceScalar::text(joinedText(rules, ", "));
    // Lists the crawlers this statement reaches by itself, which may be more than those the
    // finding is about.
    record["applies_to"] = EvidenceScalar::text(joinedText(crawlers, ", "));
    return record;
}

std::vector<EvidenceRecord> combinationRecords(const std::vector<RobotsStatement>& statements,
                                               const std::string& directive, EvidenceOrigin origin,
                                               bool metaTagsRecorded) {
    std::vector<EvidenceRecord> records;
    records.reserve(statements.size());
    // The rule names are asked of each statement in turn, so records in one list can show
    // different names for the same directive.
    for (const auto& statement : statements)
        records.push_back(combinationRecord(statement, statement.directiveNames(directive), origin,
                                            metaTagsRecorded));
    return records;
}

std::vector<std::string> crawlerValues(const std::vector<SearchCrawler>& crawlers) {
    std::vector<std::string> values;
    for (const SearchCrawler crawler : crawlers)
        values.emplace_back(rawValue(crawler));
    return values;
}

// The statement's noindex, nofollow and none rules, each once, in order.
std::vector<std::string> combinationRules(const RobotsStatement& statement) {
    // The names are kept as the page wrote them: none stands for noindex and nofollow together,
    // but is not expanded, so the evidence matches the markup. From noindex, noarchive, noindex
    // only one noindex is left.
    std::vector<std::string> rules;
    for (const auto& directive : statement.directives) {
        if (directive.name == "noindex" || directive.name == "nofollow" || directive.name == "none")
            rules.push_back(directive.name);
    }
    return orderedUnique(rules);
}

std::vector<EvidenceItem> noindexCombinationEvidence(const std::vector<SearchCrawler>& crawlers,
                                                     const std::vector<RobotsStatement>& statements,
                                                     const RobotsDirectives& directives,
                                                     bool analysed, const PageSnapshot& page) {
    // The raw origin is used only when the directives came from the served HTML of a page that was
    // also rendered. Without rendering there is just one version of the HTML, and htmlOrigin names
    // it.
    const bool useAnalysed = analysed || !page.wasRendered();
    const EvidenceOrigin o = useAnalysed ? htmlOrigin(page) : EvidenceOrigin::rawHTML;
    // Must be asked of the same version of the page as the origin above, or the records would
    // describe one version with the facts of the other.
    const bool recorded =
        useAnalysed ? robotsMetaTagsRecorded(page) : servedRobotsMetaTagsRecorded(page);
    // Worked out from the statements as well as the HTML origin, because a robots statement can
    // also come from a response header.
    const EvidenceOrigin listOrigin = evidenceOrigin(statements, o);

    std::vector<EvidenceRecord> records;
    for (const auto& statement : statements)
        records.push_back(combinationRecord(statement, combinationRules(statement), o, recorded));
    std::vector<EvidenceRecord> byCrawler;
    // Goes over all search crawlers, not just those the finding names. When the rules differ, the
    // reader can see a crawler with noindex alone next to one that has both.
    for (const SearchCrawler crawler : allCases<SearchCrawler>()) {
        byCrawler.push_back(
            {{"crawler", EvidenceScalar::text(std::string(rawValue(crawler)))},
             {"noindex", EvidenceScalar::boolean(directives.isNoindex(crawler))},
             {"nofollow", EvidenceScalar::boolean(directives.isNofollow(crawler))}});
    }
    return presentEvidenceItems({
        EvidenceItem::make("robots_statements", "noindex and nofollow rules",
                           EvidenceRole::observed, listOrigin,
                           EvidenceValue::records(std::move(records))),
        EvidenceItem::make("crawlers", "Search engines this variant applies to",
                           EvidenceRole::measured, listOrigin,
                           EvidenceValue::textList(crawlerValues(crawlers))),
        EvidenceItem::make("follow_by_crawler", "noindex and nofollow per search engine",
                           EvidenceRole::measured, listOrigin,
                           EvidenceValue::records(std::move(byCrawler))),
        robotsMetaCappedItem(page, htmlOrigin(page)),
    });
}

std::vector<EvidenceItem> directiveInHTMLAndHeaderEvidence(const DirectiveRedundancy& redundancy,
                                                           const PageSnapshot& page) {
    // The HTML origin serves for the shared items and the meta tags; the header list below carries
    // the HTTP header origin instead, so that the two places stay apart in the evidence.
    const EvidenceOrigin h = htmlOrigin(page);
    const bool recorded = robotsMetaTagsRecorded(page);
    return presentEvidenceItems({
        EvidenceItem::make("directive", "Rule set in both places", EvidenceRole::observed, h,
                           EvidenceValue::text(redundancy.directive)),
        EvidenceItem::make("meta_statements", "Robots meta tags with the rule",
                           EvidenceRole::observed, h,
                           EvidenceValue::records(combinationRecords(
                               redundancy.meta, redundancy.directive, h, recorded))),
        EvidenceItem::make("header_statements", "X-Robots-Tag headers with the rule",
                           EvidenceRole::observed, EvidenceOrigin::httpHeader,
                           EvidenceValue::records(combinationRecords(
                               redundancy.headers, redundancy.directive, h, recorded))),
        EvidenceItem::make("overlapping_crawlers", "Search engines both reach",
                           EvidenceRole::measured, h,
                           EvidenceValue::textList(crawlerValues(redundancy.crawlers))),
        robotsMetaCappedItem(page, h),
    });
}

// The directive is passed as the finding's subject as well, which keeps findings for different
// rules on one page distinct.
Finding directiveInHTMLAndHeaderFinding(const DirectiveRedundancy& redundancy,
                                        const PageSnapshot& page) {
    return Finding::make(
        IssueCode::robotsDirectiveInHTMLAndHeader, page.url, redundancy.directive,
        redundancy.directive + " for " + crawlerListText(redundancy.crawlers) +
            " is set in the HTML, " + markupList(redundancy.meta) + ", and in the HTTP header, " +
            markupList(redundancy.headers) + ". Both apply; keeping one avoids drift.",
        std::nullopt, FindingEvidence{directiveInHTMLAndHeaderEvidence(redundancy, page)});
}

bool hasMetaStatement(const std::vector<RobotsStatement>& statements) {
    // False for an empty list. One meta statement among several headers is enough.
    return std::any_of(statements.begin(), statements.end(), [](const RobotsStatement& statement) {
        return statement.origin == RobotsDirectiveOrigin::meta;
    });
}

} // namespace

// Reports from one version of the page only: the analysed one if it has noindex, otherwise the
// served one. A page can yield two findings when its noindex crawlers differ in nofollow.
std::vector<Finding> PageAnalyzer::checkNoindexCombination(const PageSnapshot& page) const {
    if (!configuration.directiveVariants)
        return {};
    // Starts with the analysed page; the variables below describe that case and are changed
    // together when the served HTML takes over.
    RobotsDirectives directives = page.robotsDirectives();
    bool analysed = true;
    std::string prefix;
    std::optional<EvidenceSource> source;
    // Scripts may have removed a noindex that the server sent. Crawlers that do not run them still
    // see it, so the served HTML gets its turn before the check gives up.
    if (!directives.isNoindex()) {
        directives = page.servedRobotsDirectives();
        if (!directives.isNoindex())
            return {};
        // From here on directives, flag, prefix and source all speak of the served HTML. Changing
        // one without the others would pair served rules with the rendered page's evidence.
        analysed = false;
        prefix = "The served HTML says (scripts remove the noindex): ";
        source = EvidenceSource::rawHTML;
    }
    // Divides the crawlers under noindex into those that are also under nofollow and those that
    // are not. If one crawler has both rules and another only noindex, both lists are filled and
    // both findings follow.
    const auto split = directives.noindexNofollowSplit();
    std::vector<Finding> findings;
    if (!split.alsoNofollow.empty()) {
        // A statement with nofollow alone is wanted too, since the pair can be spread over two
        // statements, such as a meta tag and a header. The crawler list keeps out statements that
        // reach none of the crawlers concerned.
        const auto statements =
            statementsCarrying(directives, {"noindex", "nofollow", "none"}, split.alsoNofollow);
        findings.push_back(Finding::make(
            IssueCode::pageNoindexNofollow, page.url, "",
            prefix + "noindex and nofollow for " + crawlerListText(split.alsoNofollow) + ": " +
                markupList(statements) + ".",
            source,
            FindingEvidence{noindexCombinationEvidence(split.alsoNofollow, statements, directives,
                                                       analysed, page)}));
    }
    if (!split.notNofollow.empty()) {
        // Leaves nofollow out of the names, since the crawlers in this list are not under that
        // rule.
        const auto statements =
            statementsCarrying(directives, {"noindex", "none"}, split.notNofollow);
        findings.push_back(Finding::make(
            IssueCode::pageNoindexFollow, page.url, "",
            prefix + "noindex without nofollow for " + crawlerListText(split.notNofollow) + ": " +
                markupList(statements) +
                ". Search engines may still use the page's links to discover other pages.",
            source,
            FindingEvidence{noindexCombinationEvidence(split.notNofollow, statements, directives,
                                                       analysed, page)}));
    }
    return findings;
}

std::vector<Finding> PageAnalyzer::checkDirectiveInHTMLAndHeader(const PageSnapshot& page) const {
    if (!configuration.directiveVariants)
        return {};
    std::vector<Finding> findings;
    // Compares the rules of the analysed page only; the served HTML is not searched separately.
    // Each overlap found becomes a finding of its own, so a page can yield several.
    for (const auto& redundancy : DirectiveRedundancy::find(page.robotsDirectives()))
        findings.push_back(directiveInHTMLAndHeaderFinding(redundancy, page));
    return findings;
}

// Compares the analysed and the served statements for each agent in the support table and yields
// at most one finding per agent. Unlike the two checks above, it does not depend on the
// directiveVariants setting.
std::vector<Finding> PageAnalyzer::checkAgentNosnippet(const PageSnapshot& page) const {
    const auto analysedStatements = page.robotsDirectives().statements;
    const auto servedStatements = page.servedRobotsDirectives().statements;
    const bool rendered = page.wasRendered();
    std::vector<Finding> findings;
    for (const auto& support : AgentPageDirectives::supportTable()) {
        // Both verdicts use the same support entry, so a difference between them can come only
        // from the statements.
        const auto analysed = AgentPageDirectiveVerdict::make(support, analysedStatements);
        const auto served = AgentPageDirectiveVerdict::make(support, servedStatements);
        const bool analysedSays = analysed.nosnippet();
        const bool servedSays = served.nosnippet();
        // One version with nosnippet is enough to report, but noindex in either version is enough
        // to skip: a page kept out of the index has no snippet to limit. So nosnippet in the
        // rendered page together with noindex in the served HTML gives no finding.
        if ((!analysedSays && !servedSays) || analysed.noindex() || served.noindex())
            continue;
        // The analysed page has precedence when both versions say nosnippet; the served statements
        // are quoted only when they alone do.
        const auto statements =
            analysedSays ? analysed.nosnippetStatements() : served.nosnippetStatements();
        const auto entry = support.entry();
        // An agent without an entry is named by its ID, so the detail always has a name to show.
        const std::string name = entry ? entry->name : support.agentID;

        std::string detail = markupList(statements) + " applies to " + name + ".";
        // This sentence and the next exclude each other, and neither is added when both versions
        // say nosnippet.
        if (!analysedSays)
            detail += " Only the served HTML says so; scripts remove it.";
        if (rendered && analysedSays && !servedSays)
            detail += " Only the rendered page says so.";
        // Every agent other than Applebot gets the Google sentence. An agent of another operator
        // added to the support table needs a branch of its own here, or the detail would cite the
        // wrong documentation.
        detail += support.agentID == AgentPageDirectives::applebot().agentID
                      ? " Apple documents that Applebot then generates no description or web "
                        "answer for the page, and that Apple won't use the content as context for "
                        "AI-generated answers."
                      : " Google documents nosnippet as a control that limits what Search shows "
                        "from the page, including in its AI features.";

        // Only a robots meta tag of an HTML page was read from a version of
        // the page; a header belongs to no HTML.
        std::optional<EvidenceSource> source;
        // With a header and a meta tag both in the list, the meta tag decides and a source is
        // given. A rendered page that says nosnippet counts as rendered HTML even if the served
        // HTML says it too; onlyIn below tells that difference.
        if (page.isHTML() && hasMetaStatement(statements))
            source =
                analysedSays && rendered ? EvidenceSource::renderedHTML : EvidenceSource::rawHTML;
        // Set only if the page was rendered and exactly one version says nosnippet. It stays empty
        // when both do, or when there is no second version to compare with.
        std::optional<EvidenceOrigin> onlyIn;
        if (rendered && analysedSays && !servedSays)
            onlyIn = EvidenceOrigin::renderedHTML;
        else if (rendered && !analysedSays)
            onlyIn = EvidenceOrigin::rawHTML;

        // The agent ID is the subject, which keeps the findings for several agents on the same
        // page distinct.
        findings.push_back(
            Finding::make(IssueCode::agentNosnippetLimitsAIAnswers, page.url, support.agentID,
                          std::move(detail), source,
                          FindingEvidence{agentNosnippetEvidence(statements, support.agentID,
                                                                 analysedSays, onlyIn, page)}));
    }
    return findings;
}

} // namespace vantorel
