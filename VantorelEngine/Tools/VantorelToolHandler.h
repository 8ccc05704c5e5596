#pragma once

// The seven MCP tools over the scan engine and its store. The MCP server
// hands every "tools/call" of a catalog tool to callTool(), which checks the
// arguments against the tool's schema, runs the one tool body and turns
// every failure into a result marked as an error: the text of an argument
// error, the engine's description of its refusal, a fixed text per store
// error, or the internal-error text for anything else. callTool never throws.
//
// Which calls block: the tool bodies wait for the store, and inspect_page
// (live) and verify_urls fetch through the engine, which can take minutes;
// scan_website waits only until the scan row exists. They run on the
// server's request workers, never on the UI thread. The call's stop token
// reaches the engine's fetches: once the client has gone, they end and the
// tool answers with what it has.
//
// Thread-safety: the handler keeps no state of its own besides the engine,
// so up to the server's four concurrent calls run side by side; the engine
// and the store serialise their own work. The one shared mutable object is
// LinkGraphCache::shared().
//
// The builders below turn records into the tools' JSON answers; they are
// pure and never fail unless they say so.

#include <VantorelCore/Comparison/PageValueField.h>
#include <VantorelCore/CrawlFacts/CrawlFacts.h>
#include <VantorelCore/Findings/Finding.h>
#include <VantorelCore/JSON/JSON.h>
#include <VantorelCore/Page/PageSnapshot.h>
#include <VantorelCore/SiteModel/InternalLinkGraph.h>
#include <VantorelCore/SiteModel/JavaScriptDependency.h>
#include <VantorelCore/SiteModel/PageIndexability.h>
#include <VantorelCore/SiteModel/PageIndexingStatus.h>
#include <VantorelCore/Support/Date.h>
#include <VantorelCore/URL/URL.h>
#include <VantorelEngine/Engine/ScanEngine.h>
#include <VantorelMCP/JSON/JSONValue.h>
#include <VantorelMCP/Tools/MCPTool.h>
#include <VantorelMCP/Tools/MCPToolHandler.h>
#include <VantorelStore/Export/ExportJSON.h>
#include <VantorelStore/Export/LinkGraphExport.h>
#include <VantorelStore/Store/ScanRecord.h>
#include <VantorelStore/Store/ScanStoreError.h>
#include <VantorelStore/Store/StoredScanViews.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel {

class VantorelToolHandler final : public MCPToolHandler {
public:
    using Arguments = JSONValue::Object;
    using IndexabilityByURL = std::map<std::string, PageIndexability>;

    explicit VantorelToolHandler(std::shared_ptr<ScanEngine> engine);

    MCPToolResult callTool(const std::string& name, const Arguments& arguments,
                           std::stop_token stop) override;

    ScanEngine& engine() const { return *m_engine; }

    // --- Arguments ------------------------------------------------------------
    // Every reader throws ArgumentError with the text the agent sees; `name`
    // is the argument's name as the tool spells it.

    // Refuses names the tool's schema does not declare (a null member
    // counts), then drops the null members: from here on null is absent.
    static Arguments validateArguments(const Arguments& arguments, const std::string& tool);

    // Trimmed of white space and line breaks; a blank text is absent.
    static std::optional<std::string> optionalString(std::string_view name,
                                                     const Arguments& arguments);
    // A website address, a scheme added to a bare host, normalised; absent
    // or blank is refused.
    static URL requiredWebsiteURL(std::string_view name, const Arguments& arguments);
    // A JSON integer, or a number with an integral value below 10^15 in
    // magnitude, within the inclusive bounds.
    static std::optional<std::int64_t> integer(std::string_view name, const Arguments& arguments,
                                               std::int64_t lowerBound, std::int64_t upperBound);
    // A JSON boolean only.
    static std::optional<bool> boolean(std::string_view name, const Arguments& arguments);
    // A non-empty array of at most `maximum` URLs, each normalised, in order
    // with any repeats.
    static std::vector<URL> urlList(std::string_view name, const Arguments& arguments,
                                    std::size_t maximum);
    // The field whose raw value the text is, exactly.
    static PageValueField pageChangeFields(std::string_view text);
    static std::optional<PageValueField> pageValueField(std::string_view name);

    // --- Failures -------------------------------------------------------------

    static std::string storeErrorMessage(const ScanStoreError& error);
    static std::string internalErrorMessage(std::string_view tool);

    // --- Tool bodies ----------------------------------------------------------
    // Each takes the arguments validateArguments() returned and answers the
    // tool's object, or throws.

    JSONValue run(MCPTool tool, const Arguments& arguments, std::stop_token stop = {}) const;
    JSONValue scanWebsite(const Arguments& arguments) const;
    JSONValue listScans(const Arguments& arguments) const;
    JSONValue getScanSummary(const Arguments& arguments) const;
    JSONValue getSEOIssues(const Arguments& arguments) const;
    JSONValue inspectPage(const Arguments& arguments, std::stop_token stop = {}) const;
    JSONValue verifyURLs(const Arguments& arguments, std::stop_token stop = {}) const;
    JSONValue compareScans(const Arguments& arguments) const;

    static constexpr std::size_t maximumVerifiedURLs = 50;
    // A verified URL's note where the stored scan never reached it.
    static constexpr std::string_view notInStoredScanNote =
        "The stored scan did not reach this URL, so there is nothing to compare its findings "
        "with: they are listed under not_checked.";

    // --- Answers --------------------------------------------------------------

    // ISO 8601 in UTC to the second: 2025-03-01T09:30:00Z.
    static std::string isoDate(Date date);
    static JSONValue scanJSON(const ScanRecord& record);
    static JSONValue javaScriptDependencyJSON(const JavaScriptDependency& dependency);

    static JSONValue findingJSON(const Finding& finding,
                                 const std::optional<PageIndexability>& pageIndexability);
    // The first 100 findings, each with its page's indexability from the map.
    static JSONValue findingListJSON(const std::vector<Finding>& findings,
                                     const IndexabilityByURL& pageIndexability);
    // The evidence as its stored JSON read back; null without evidence or
    // when that fails.
    static JSONValue evidenceJSON(const std::optional<FindingEvidence>& evidence);
    // The codes of the findings on exactly this URL, site-wide codes left out.
    static std::set<IssueCode> findingCodes(const std::string& url,
                                            const std::vector<Finding>& findings);

    // --- Scan summary ---------------------------------------------------------

    // One robots.txt file: how it was fetched and, when parsed, what it holds.
    static JSONValue robotsFileJSON(const RobotsTxtFact& fact);
    static JSONValue robotsGroupJSON(const RobotsTxt::Group& group);
    // The ten codes with the most findings outside agent readiness (ties by
    // code), each with its catalog title and severity.
    static JSONValue topIssuesJSON(const ScanSummary& summary);
    // What to call next about a finished scan's findings.
    static std::string findingsHint(const ScanSummary& summary);
    // The site's link totals and click depths.
    static JSONValue linkGraphJSON(const StoredScanViews::LinkGraphFigures& figures,
                                   const CrawlFacts& facts);

    static constexpr std::size_t topIssuesLimit = 10;

    // --- Page and URL answers -------------------------------------------------

    // Everything one page record says, the served HTML's values beside the
    // rendered ones for a rendered page. A record that cannot be written is
    // null; the rest stands.
    static JSONValue pageJSON(const PageSnapshot& page);
    // The served HTML of a rendered page, with the page's headers.
    static JSONValue rawHTMLJSON(const PageSnapshot::RawHTML& raw, const PageSnapshot& page);
    // One robots statement that says noindex.
    static JSONValue robotsStatementJSON(const RobotsStatement& statement);
    // "status", and "page" for a fetched page.
    static JSONValue fetchOutcomeJSON(const URLCheck::Outcome& outcome);
    static JSONValue canonicalLinksJSON(const std::vector<CanonicalLink>& links);
    static JSONValue noindexSourcesJSON(const RobotsDirectives& directives);
    // Per search crawler: noindex, nofollow and the directives that reach it.
    static JSONValue robotsDirectivesJSON(const RobotsDirectives& directives);
    static JSONValue emailProtectionJSON(const std::optional<EmailProtectionMarkup>& markup);

    static JSONValue pageIndexingJSON(const PageIndexingStatus& status);
    // What robots.txt tells Googlebot and Bingbot about the URL; null when
    // neither has a verdict.
    static JSONValue robotsTxtJSON(const std::string& url, const CrawlFacts& facts);
    // What robots.txt tells each registered agent about the URL; null when
    // none has an answer.
    static JSONValue agentAccessJSON(const std::string& url, const CrawlFacts& facts);
    // The page's place in the link graph with `limit` of its inbound links
    // from `offset` on (`window`: those of them, of `total`); null when the
    // graph's view is no object. Throws when a record cannot be written.
    static JSONValue internalLinksJSON(const LinkGraphExport& place, std::int64_t total,
                                       const std::vector<InternalLinkGraph::Occurrence>& window,
                                       std::int64_t offset, std::int64_t limit);

    static constexpr std::size_t listedHeadingsLimit = 50;
    static constexpr std::size_t renderedOnlyLinksLimit = 50;
    static constexpr std::int64_t listedResourceReferencesLimit = 200;

    // The export encoder: a record's JSON form written out and read back as
    // a JSONValue. Throws EncodeError when either step fails (a number that
    // is not finite).
    static JSONValue jsonValue(const Json& encoded);
    template <ExportJSON::View Record>
    static JSONValue jsonValue(const Record& record) {
        return jsonValue(record.toJSON());
    }
    // Null for an absent record.
    template <typename Record>
    static JSONValue jsonValueOrNull(const std::optional<Record>& record) {
        return record ? jsonValue(ExportJSON::encode(*record)) : JSONValue(nullptr);
    }

    // The lists of verify_urls and compare_scans stop here; their counts do not.
    static constexpr std::size_t listedEntriesLimit = 100;

private:
    // inspect_page without a scan: the URL fetched and checked now.
    JSONValue liveInspection(const URL& url, std::optional<bool> renderJavaScript,
                             std::stop_token stop) const;
    // A finished scan's link graph, from the shared cache or the store; nothing
    // when its start address does not parse.
    std::optional<InternalLinkGraph> linkGraph(const ScanRecord& record) const;
    // Its totals and deepest click depth, from the graph this handler keeps,
    // else from the store, which needs no graph for a scan that stored them.
    std::optional<StoredScanViews::LinkGraphFigures>
    linkGraphFigures(const ScanRecord& record) const;

    std::shared_ptr<ScanEngine> m_engine;
};

} // namespace vantorel
