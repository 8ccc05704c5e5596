/*
 * Flattens a page snapshot into a record and writes that record as a JSON object. The constructor
 * copies the plain values and builds the embedded views in its initializer list, then its body
 * fills what needs a loop, a condition or the crawl facts. The nested make functions each convert
 * one model value, and toJSON decides key by key whether an absent value leaves its key out. A
 * caller can give the page's link data directly or have it read from the link graph.
 */
#include <VantorelCore/CrawlFacts/AgentURLVerdicts.h>
#include <VantorelCore/CrawlFacts/CrawlFacts.h>
#include <VantorelCore/Page/PageSnapshot.h>
#include <VantorelCore/SiteModel/InternalLinkGraph.h>
#include <VantorelStore/Export/ExportJSON.h>
#include <VantorelStore/Export/ExportPage.h>

#include <algorithm>
#include <limits>

namespace vantorel {

namespace {

// The first entry stands for the whole list; an empty list gives no value, which later leaves the
// key out.
std::optional<std::string> firstEntry(const std::vector<std::string>& list) {
    if (list.empty())
        return std::nullopt;
    return list.front();
}

// Takes the first level 1 heading in list order, whatever headings come before it. One with empty
// text still counts as present, so "h1" is then written as an empty string; only a page with no
// such heading gives no value.
std::optional<std::string> firstH1(const std::vector<PageSnapshot::Heading>& headings) {
    const auto found = std::find_if(headings.begin(), headings.end(),
                                    [](const auto& heading) { return heading.level == 1; });
    if (found == headings.end())
        return std::nullopt;
    return found->text;
}

// Sizes are unsigned, while the record keeps its counts as signed 64-bit integers.
std::int64_t countOf(std::size_t size) {
    return static_cast<std::int64_t>(size);
}

} // namespace

ExportPage::ExportEmailProtection
ExportPage::ExportEmailProtection::make(const EmailProtectionMarkup& markup) {
    // The values are matched by position, so their order must follow the field declarations; the
    // two counts have the same type, and swapping them would still compile.
    return {markup.protectedLinks, markup.encodedElements, markup.decodeScript};
}

Json ExportPage::ExportEmailProtection::toJSON() const {
    Json json = Json::object();
    ExportJSON::put(json, "protected_links", protectedLinks);
    ExportJSON::put(json, "encoded_addresses", encodedAddresses);
    ExportJSON::put(json, "decode_script", decodeScript);
    return json;
}

ExportPage::ExportRaw ExportPage::ExportRaw::make(const PageSnapshot& page) {
    // page.raw must hold a value here, as it is dereferenced without a check; the ExportPage
    // constructor tests it before calling.
    const PageSnapshot::RawHTML& served = *page.raw;
    ExportRaw result{
        .title = served.title,
        .metaDescription = served.metaDescription,
        .canonical = firstEntry(served.canonicalHrefs),
        .h1 = firstH1(served.headings),
        .noindex = page.isServedNoindex(),
        .textLength = served.textLength,
        .outgoingLinks = served.linkCount,
        .jsonLdBlocks = countOf(served.jsonLD.size()),
        .hreflang = countOf(served.hreflang.size()),
        .robotsFollow = page.servedRobotsFollow().value_or(RobotsFollow::unknown),
    };
    // Stays absent when the served HTML has no such markup recorded, which differs from a record
    // whose counts are 0.
    if (served.emailProtection)
        result.emailProtection = ExportEmailProtection::make(*served.emailProtection);
    return result;
}

Json ExportPage::ExportRaw::toJSON() const {
    Json json = Json::object();
    // The four texts leave their keys out when absent, while the counts and flags below are
    // written even when 0 or false.
    ExportJSON::putIfPresent(json, "title", title);
    ExportJSON::putIfPresent(json, "meta_description", metaDescription);
    ExportJSON::putIfPresent(json, "canonical", canonical);
    ExportJSON::putIfPresent(json, "h1", h1);
    ExportJSON::put(json, "noindex", noindex);
    ExportJSON::put(json, "text_length", textLength);
    ExportJSON::put(json, "outgoing_links", outgoingLinks);
    ExportJSON::put(json, "json_ld_blocks", jsonLdBlocks);
    ExportJSON::put(json, "hreflang", hreflang);
    ExportJSON::putIfPresent(json, "email_protection", emailProtection);
    ExportJSON::put(json, "robots_follow", robotsFollow);
    return json;
}

ExportPage::ExportCanonicalLink ExportPage::ExportCanonicalLink::make(const CanonicalLink& link) {
    // The model records whether the link stood in the body and the export whether it stood in the
    // head, hence the negation.
    return {link.href, !link.inBody, link.ignoredAttributes};
}

Json ExportPage::ExportCanonicalLink::toJSON() const {
    Json json = Json::object();
    ExportJSON::put(json, "href", href);
    ExportJSON::put(json, "in_head", inHead);
    ExportJSON::put(json, "ignored_attributes", ignoredAttributes);
    return json;
}

ExportPage::ExportNoindexSource
ExportPage::ExportNoindexSource::make(const RobotsStatement& statement) {
    ExportNoindexSource result{
        .source = std::string(rawValue(statement.origin)),
        .userAgent = statement.userAgent,
        .value = statement.text,
    };
    // One statement can concern several crawlers; each is added by its raw value, in the order the
    // statement gives them. If there are none, "applies_to" is written as an empty list.
    for (const SearchCrawler crawler : statement.searchCrawlers())
        result.appliesTo.emplace_back(rawValue(crawler));
    // Only a meta statement has a place in the document, so for other origins inHead stays absent
    // and its key is left out, instead of claiming false.
    if (statement.origin == RobotsDirectiveOrigin::meta)
        result.inHead = !statement.inBody;
    return result;
}

Json ExportPage::ExportNoindexSource::toJSON() const {
    Json json = Json::object();
    ExportJSON::put(json, "source", source);
    ExportJSON::putIfPresent(json, "user_agent", userAgent);
    ExportJSON::put(json, "value", value);
    ExportJSON::put(json, "applies_to", appliesTo);
    ExportJSON::putIfPresent(json, "in_head", inHead);
    return json;
}

ExportPage::ExportRobotsVerdict
ExportPage::ExportRobotsVerdict::make(const RobotsVerdict& verdict) {
    // A verdict that says allowed but is marked unreachable is exported as not allowed: true and
    // not true gives false.
    ExportRobotsVerdict result{.allowed = verdict.allowed && !verdict.unreachable};
    // Rule and line are set together, so both keys appear or neither does. Without a matching rule
    // only "allowed" is written.
    if (verdict.rule) {
        result.rule = verdict.rule->text();
        result.line = verdict.rule->line;
    }
    return result;
}

Json ExportPage::ExportRobotsVerdict::toJSON() const {
    Json json = Json::object();
    ExportJSON::put(json, "allowed", allowed);
    ExportJSON::putIfPresent(json, "rule", rule);
    ExportJSON::putIfPresent(json, "line", line);
    return json;
}

Json ExportPage::ExportAgentAccess::toJSON() const {
    Json json = Json::object();
    ExportJSON::put(json, "id", id);
    // Always written, while the rule, its line and the matched group appear only when the record
    // has them.
    ExportJSON::put(json, "allowed", allowed);
    ExportJSON::putIfPresent(json, "rule", rule);
    ExportJSON::putIfPresent(json, "line", line);
    ExportJSON::putIfPresent(json, "user_agent_group", userAgentGroup);
    return json;
}

// Delegates with null link data, so the other constructor leaves both link fields absent, and then
// fills them from the graph. Without a graph they remain absent.
ExportPage::ExportPage(const PageSnapshot& page, const CrawlFacts* facts,
                       const InternalLinkGraph* graph)
    : ExportPage(page, facts, nullptr, nullptr) {
    if (graph) {
        internalLinks = LinkGraphExport::make(page, *graph);
        listedInSitemaps = graph->sitemapsListing(page.url);
    }
}

// Members are initialized in the order the header declares them, not in the order listed here.
// Fields missing from this list start at their header defaults and are filled in the body, if at
// all.
ExportPage::ExportPage(const PageSnapshot& page, const CrawlFacts* facts,
                       const PageLinkPlace* linkPlace,
                       const std::vector<std::string>* sitemapsListing)
    : url(page.url)
    , finalUrl(page.finalURL)
    , statusCode(page.statusCode)
    , fetchError(page.fetchError)
    , contentType(page.contentType)
    , title(page.title)
    , metaDescription(page.metaDescription)
    , canonical(firstEntry(page.canonicalHrefs))
    , h1(firstH1(page.headings))
    // A served noindex counts even when the rendered document dropped it.
    , noindex(page.isNoindexInAnyVersion())
    , redirectCount(countOf(page.redirects.size()))
    , outgoingLinks(countOf(page.links.size()))
    , javascriptRendered(page.wasRendered())
    , renderError(page.renderError)
    , renderedUrl(page.renderedURL)
    , textLength(page.textLength)
    , canonicalHeader(page.canonicalHeaders)
    , canonicalTargets(page.canonicalTargets())
    , contentHash(page.contentHash)
    , agentPageDirectives(AgentPageDirectivesExport::make(page))
    , httpStatus(HTTPStatusExport::make(page))
    , redirectChain(RedirectExport::make(page))
    , metaRefresh(MetaRefreshExport::make(page))
    , documentFacts(DocumentFactsExport::make(page))
    , socialTags(SocialTagsExport::make(page))
    , wordCount(WordCountExport::make(page))
    , responseFacts(ResponseFactsExport::make(page))
    , resourceReferences(page, std::numeric_limits<std::int64_t>::max())
    , structuredData(StructuredDataExport::make(page))
    , linkCrawlability(LinkCrawlabilityExport::make(page))
    , robotsFollow(page.robotsFollow()) {
    // Links found in only one of the two versions are counted apart; links with another source add
    // to neither count. With 10 links, 3 rendered and 2 raw, outgoingLinks is 10, the two counts
    // are 3 and 2, and 5 links are in neither.
    for (const auto& link : page.links) {
        if (link.source == LinkSource::rendered)
            ++linksRenderedOnly;
        else if (link.source == LinkSource::raw)
            ++linksRawOnly;
    }
    if (page.raw)
        raw = ExportRaw::make(page);
    if (page.emailProtection)
        emailProtection = ExportEmailProtection::make(*page.emailProtection);
    if (page.canonicalLinks) {
        // Creating the list before the loop keeps a recorded but empty list apart from an
        // unrecorded one: the first is written as [], the second leaves the key out.
        canonicalLinks.emplace();
        for (const auto& link : *page.canonicalLinks)
            canonicalLinks->push_back(ExportCanonicalLink::make(link));
    }
    for (const auto& statement : page.robotsDirectives().noindexStatements())
        noindexSources.push_back(ExportNoindexSource::make(statement));

    // The flag and the reasons come from one evaluation, so they cannot contradict each other.
    const PageIndexability indexability = PageIndexability::forPage(page);
    indexable = indexability.isIndexable();
    indexabilityReasons = indexability.reasons;

    if (facts) {
        // The lookup may give no verdict; the field then stays absent rather than reading as a
        // refusal. The same holds for Bingbot below.
        if (const auto verdict = facts->robotsVerdict(page.url, SearchCrawler::googlebot))
            robotsGooglebot = ExportRobotsVerdict::make(*verdict);
        if (const auto verdict = facts->robotsVerdict(page.url, SearchCrawler::bingbot))
            robotsBingbot = ExportRobotsVerdict::make(*verdict);
        // Once there are facts the list is present, even if no agent gets added, so a missing
        // "agent_access" key means that the record was built without facts.
        agentAccess.emplace();
        for (const auto& [entry, factVerdict] : agentRobotsVerdicts(*facts, page.url)) {
            ExportAgentAccess access{.id = entry.id};
            // An agent without a verdict still gets an entry, with its id and none of the optional
            // keys.
            if (const auto& verdict = factVerdict.verdict) {
                access.allowed = verdict->allowed;
                if (verdict->rule) {
                    access.rule = verdict->rule->text();
                    access.line = verdict->rule->line;
                }
                access.userAgentGroup = verdict->group;
            }
            agentAccess->push_back(std::move(access));
        }
    }
    // Both are needed: if only one is given, neither field is set. The listing is copied, so the
    // caller's vector need not outlive the record.
    if (linkPlace && sitemapsListing) {
        internalLinks = LinkGraphExport::from(*linkPlace);
        listedInSitemaps = *sitemapsListing;
    }
}

// An optional field must go through putIfPresent, since put would write it as null instead of
// leaving out its key. Presence is what counts, not the value: a text length of 0 is still
// written.
Json ExportPage::toJSON() const {
    Json json = Json::object();
    ExportJSON::put(json, "url", url);
    ExportJSON::put(json, "final_url", finalUrl);
    ExportJSON::put(json, "status_code", statusCode);
    ExportJSON::putIfPresent(json, "fetch_error", fetchError);
    ExportJSON::putIfPresent(json, "content_type", contentType);
    ExportJSON::putIfPresent(json, "title", title);
    ExportJSON::putIfPresent(json, "meta_description", metaDescription);
    ExportJSON::putIfPresent(json, "canonical", canonical);
    ExportJSON::putIfPresent(json, "h1", h1);
    ExportJSON::put(json, "noindex", noindex);
    ExportJSON::put(json, "redirect_count", redirectCount);
    ExportJSON::put(json, "outgoing_links", outgoingLinks);
    ExportJSON::put(json, "javascript_rendered", javascriptRendered);
    ExportJSON::putIfPresent(json, "render_error", renderError);
    ExportJSON::putIfPresent(json, "rendered_url", renderedUrl);
    ExportJSON::putIfPresent(json, "text_length", textLength);
    ExportJSON::put(json, "links_rendered_only", linksRenderedOnly);
    ExportJSON::put(json, "links_raw_only", linksRawOnly);
    ExportJSON::putIfPresent(json, "raw", raw);
    ExportJSON::putIfPresent(json, "email_protection", emailProtection);
    ExportJSON::putIfPresent(json, "canonical_header", canonicalHeader);
    ExportJSON::putIfPresent(json, "canonical_links", canonicalLinks);
    ExportJSON::put(json, "canonical_targets", canonicalTargets);
    ExportJSON::putIfPresent(json, "content_hash", contentHash);
    ExportJSON::putIfPresent(json, "robots_googlebot", robotsGooglebot);
    ExportJSON::putIfPresent(json, "robots_bingbot", robotsBingbot);
    ExportJSON::putIfPresent(json, "agent_access", agentAccess);
    ExportJSON::put(json, "noindex_sources", noindexSources);
    ExportJSON::put(json, "agent_page_directives", agentPageDirectives);
    ExportJSON::put(json, "http_status", httpStatus);
    ExportJSON::put(json, "redirect_chain", redirectChain);
    ExportJSON::put(json, "meta_refresh", metaRefresh);
    ExportJSON::put(json, "document_facts", documentFacts);
    ExportJSON::put(json, "social_tags", socialTags);
    ExportJSON::put(json, "word_count", wordCount);
    ExportJSON::put(json, "response_facts", responseFacts);
    ExportJSON::put(json, "resource_references", resourceReferences);
    ExportJSON::put(json, "structured_data", structuredData);
    ExportJSON::put(json, "link_crawlability", linkCrawlability);
    ExportJSON::put(json, "indexable", indexable);
    ExportJSON::put(json, "indexability_reasons", indexabilityReasons);
    ExportJSON::putIfPresent(json, "internal_links", internalLinks);
    ExportJSON::putIfPresent(json, "listed_in_sitemaps", listedInSitemaps);
    ExportJSON::put(json, "robots_follow", robotsFollow);
    // The constructors leave this unset, so the key appears only if it was assigned to the record
    // before this call.
    ExportJSON::putIfPresent(json, "page_indexing", pageIndexing);
    return json;
}

} // namespace vantorel
