#pragma once

// One crawled page as the JSON export writes it, and the record the pages
// CSV reads most of its columns from: the page snapshot flattened, the
// served HTML's values when the page was rendered, the robots.txt verdicts
// for Googlebot, Bingbot and the AI agents, the noindex statements, the
// canonical declarations, indexability and follow state, and the page views
// of the export records. Absent values leave their keys out; the embedded
// views write themselves as their own records say.
//
// Some embedded views refer to the page rather than copy it, so a record is
// built and written while its page lives.

#include <VantorelCore/JSON/JSON.h>
#include <VantorelCore/PageFacts/RobotsFollow.h>
#include <VantorelCore/SiteModel/PageIndexability.h>
#include <VantorelStore/Export/AgentPageDirectivesExport.h>
#include <VantorelStore/Export/DocumentFactsExport.h>
#include <VantorelStore/Export/ExportPageIndexing.h>
#include <VantorelStore/Export/HTTPStatusExport.h>
#include <VantorelStore/Export/LinkCrawlabilityExport.h>
#include <VantorelStore/Export/LinkGraphExport.h>
#include <VantorelStore/Export/MetaRefreshExport.h>
#include <VantorelStore/Export/RedirectExport.h>
#include <VantorelStore/Export/ResourceReferencesExport.h>
#include <VantorelStore/Export/ResponseFactsExport.h>
#include <VantorelStore/Export/SocialTagsExport.h>
#include <VantorelStore/Export/StructuredDataExport.h>
#include <VantorelStore/Export/WordCountExport.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vantorel {

struct CanonicalLink;
struct CrawlFacts;
struct EmailProtectionMarkup;
struct PageSnapshot;
struct RobotsStatement;
struct RobotsVerdict;
class InternalLinkGraph;

struct ExportPage {
    struct ExportEmailProtection {
        std::int64_t protectedLinks = 0;
        std::int64_t encodedAddresses = 0;
        bool decodeScript = false;

        static ExportEmailProtection make(const EmailProtectionMarkup& markup);

        bool operator==(const ExportEmailProtection&) const = default;
        Json toJSON() const;
    };

    // The served HTML of a rendered page.
    struct ExportRaw {
        std::optional<std::string> title;
        std::optional<std::string> metaDescription;
        std::optional<std::string> canonical;
        std::optional<std::string> h1;
        bool noindex = false;
        std::int64_t textLength = 0;
        std::int64_t outgoingLinks = 0;
        std::int64_t jsonLdBlocks = 0;
        std::int64_t hreflang = 0;
        std::optional<ExportEmailProtection> emailProtection;
        RobotsFollow robotsFollow = RobotsFollow::unknown;

        // `page` gives the served robots directives and follow state.
        static ExportRaw make(const PageSnapshot& page);

        bool operator==(const ExportRaw&) const = default;
        Json toJSON() const;
    };

    struct ExportCanonicalLink {
        std::string href;
        bool inHead = true;
        std::vector<std::string> ignoredAttributes;

        static ExportCanonicalLink make(const CanonicalLink& link);

        bool operator==(const ExportCanonicalLink&) const = default;
        Json toJSON() const;
    };

    // A robots statement that carries noindex or none.
    struct ExportNoindexSource {
        std::string source; // "meta" or "x_robots_tag"
        std::optional<std::string> userAgent;
        std::string value;
        std::vector<std::string> appliesTo;
        std::optional<bool> inHead; // meta statements only

        static ExportNoindexSource make(const RobotsStatement& statement);

        bool operator==(const ExportNoindexSource&) const = default;
        Json toJSON() const;
    };

    // A search crawler's robots.txt verdict for the page URL.
    struct ExportRobotsVerdict {
        bool allowed = false; // an unreachable robots.txt allows nothing
        std::optional<std::string> rule;
        std::optional<std::int64_t> line;

        static ExportRobotsVerdict make(const RobotsVerdict& verdict);

        bool operator==(const ExportRobotsVerdict&) const = default;
        Json toJSON() const;
    };

    // An AI agent's robots.txt verdict for the page URL.
    struct ExportAgentAccess {
        std::string id;
        bool allowed = false;
        std::optional<std::string> rule;
        std::optional<std::int64_t> line;
        std::optional<std::string> userAgentGroup;

        bool operator==(const ExportAgentAccess&) const = default;
        Json toJSON() const;
    };

    std::string url;
    std::string finalUrl;
    std::int64_t statusCode = 0;
    std::optional<std::string> fetchError;
    std::optional<std::string> contentType;
    std::optional<std::string> title;
    std::optional<std::string> metaDescription;
    std::optional<std::string> canonical;
    std::optional<std::string> h1;
    bool noindex = false;
    std::int64_t redirectCount = 0;
    std::int64_t outgoingLinks = 0;
    bool javascriptRendered = false;
    std::optional<std::string> renderError;
    std::optional<std::string> renderedUrl;
    std::optional<std::int64_t> textLength;
    std::int64_t linksRenderedOnly = 0;
    std::int64_t linksRawOnly = 0;
    std::optional<ExportRaw> raw;
    std::optional<ExportEmailProtection> emailProtection;
    std::optional<std::vector<std::string>> canonicalHeader;
    std::optional<std::vector<ExportCanonicalLink>> canonicalLinks;
    std::vector<std::string> canonicalTargets;
    std::optional<std::string> contentHash;
    std::optional<ExportRobotsVerdict> robotsGooglebot;
    std::optional<ExportRobotsVerdict> robotsBingbot;
    std::optional<std::vector<ExportAgentAccess>> agentAccess;
    std::vector<ExportNoindexSource> noindexSources;
    AgentPageDirectivesExport agentPageDirectives;
    HTTPStatusExport httpStatus;
    RedirectExport redirectChain;
    MetaRefreshExport metaRefresh;
    DocumentFactsExport documentFacts;
    SocialTagsExport socialTags;
    WordCountExport wordCount;
    ResponseFactsExport responseFacts;
    ResourceReferencesExport resourceReferences; // refers to the page
    StructuredDataExport structuredData;
    LinkCrawlabilityExport linkCrawlability;
    bool indexable = true;
    std::vector<PageIndexability::Reason> indexabilityReasons;
    std::optional<LinkGraphExport> internalLinks;
    std::optional<std::vector<std::string>> listedInSitemaps;
    RobotsFollow robotsFollow = RobotsFollow::unknown;
    std::optional<ExportPageIndexing> pageIndexing; // set by the JSON export, never here

    // Without facts no robots.txt verdicts are looked up; without the
    // page's place in the scan's link graph and the sitemaps listing its URL
    // (both or neither) the link-graph fields stay absent. Never fails.
    ExportPage(const PageSnapshot& page, const CrawlFacts* facts, const PageLinkPlace* linkPlace,
               const std::vector<std::string>* sitemapsListing);
    // The same with the place and listing read off the scan's graph.
    ExportPage(const PageSnapshot& page, const CrawlFacts* facts, const InternalLinkGraph* graph);

    bool operator==(const ExportPage&) const = default;
    Json toJSON() const;
};

} // namespace vantorel
