/*
 * Turns page snapshots into the JSON of a tool answer. pageJSON writes the whole page and draws on
 * small writers for headings, alternates, canonical links, robots statements and email markup;
 * rawHTMLJSON uses the same writers for the HTML as served, so the two can be compared field by
 * field. The larger export views are built one at a time, and each falls back to null by itself.
 * fetchOutcomeJSON wraps the page for a single URL check. The methods work from their arguments
 * and keep nothing between calls.
 */
#include <VantorelCore/Support/Overloaded.h>
#include <VantorelEngine/Tools/ToolAnswerJSON.h>
#include <VantorelEngine/Tools/VantorelToolHandler.h>
#include <VantorelStore/Export/AgentPageDirectivesExport.h>
#include <VantorelStore/Export/DocumentFactsExport.h>
#include <VantorelStore/Export/HTTPStatusExport.h>
#include <VantorelStore/Export/LinkCrawlabilityExport.h>
#include <VantorelStore/Export/MetaRefreshExport.h>
#include <VantorelStore/Export/RedirectExport.h>
#include <VantorelStore/Export/ResourceReferencesExport.h>
#include <VantorelStore/Export/ResponseFactsExport.h>
#include <VantorelStore/Export/SocialTagsExport.h>
#include <VantorelStore/Export/StructuredDataExport.h>
#include <VantorelStore/Export/WordCountExport.h>

#include <algorithm>

namespace vantorel {

namespace {

using ToolAnswerJSON::orNull;
using ToolAnswerJSON::texts;

// The robots meta contents, then the X-Robots-Tag values.
JSONValue robotsTexts(const std::vector<std::string>& meta,
                      const std::vector<std::string>& headers) {
    // Texts are kept as they stand, repeats included, and nothing marks where the meta values end
    // and the header values begin.
    JSONValue::Array values(meta.begin(), meta.end());
    values.insert(values.end(), headers.begin(), headers.end());
    return values;
}

// Writes the first headings up to listedHeadingsLimit, in document order as given. Nothing in the
// list tells that more were left out.
JSONValue headingsJSON(const std::vector<PageSnapshot::Heading>& headings) {
    JSONValue::Array list;
    const std::size_t count = std::min(headings.size(), VantorelToolHandler::listedHeadingsLimit);
    for (std::size_t i = 0; i < count; ++i)
        list.push_back(
            JSONValue::object({{"level", headings[i].level}, {"text", headings[i].text}}));
    return list;
}

// Lists the alternates without a limit; sourceLabel supplies the text for where each one was
// declared.
JSONValue hreflangJSON(const std::vector<PageSnapshot::HreflangAlternate>& alternates) {
    JSONValue::Array list;
    for (const auto& alternate : alternates) {
        list.push_back(JSONValue::object({
            {"lang", alternate.lang},
            {"href", alternate.href},
            {"source", alternate.sourceLabel()},
        }));
    }
    return list;
}

// One export view of the page; null when it cannot be written, so the rest
// of the page details still stand.
template <typename Make>
JSONValue exported(Make&& make) {
    // The export arrives as a callable so that it is built inside this block. Passed as a finished
    // value, an exception from building it would escape in pageJSON and lose the whole answer.
    try {
        return VantorelToolHandler::jsonValue(make());
    } catch (const std::exception&) {
        return nullptr;
    }
}

} // namespace

// Gathers the lists and counts first, then writes them in a single object. A new field that can
// fail to encode belongs in exported, as otherwise its exception ends the whole page answer.
JSONValue VantorelToolHandler::pageJSON(const PageSnapshot& page) {
    JSONValue::Array redirects;
    for (const auto& hop : page.redirects)
        redirects.push_back(JSONValue::object({{"url", hop.url}, {"status_code", hop.statusCode}}));
    // Worked out once from the page, so that indexable and indexability_reasons in the answer
    // agree.
    const PageIndexability indexability = PageIndexability::forPage(page);
    JSONValue::Array reasons;
    for (const auto reason : indexability.reasons)
        reasons.emplace_back(rawValue(reason));
    // Adds one for each image whose alt is not set. Three images of which one has it set give 2.
    std::int64_t missingAlt = 0;
    for (const auto& image : page.images)
        missingAlt += image.alt ? 0 : 1;
    JSONValue::Object openGraph;
    // emplace leaves an entry that is already there, so a property met twice would keep its first
    // content.
    for (const auto& [property, content] : page.openGraph)
        openGraph.emplace(property, content);
    JSONValue::Array truncated;
    // A page with no truncation record is treated like one with an empty record; both give an
    // empty array.
    for (const auto kind : page.truncated.value_or(std::vector<Truncation>{}))
        truncated.emplace_back(rawValue(kind));

    // Where each link was found; a link without a recorded source counts nowhere.
    std::int64_t inBoth = 0, renderedOnly = 0, rawOnly = 0;
    // Holds the addresses behind the renderedOnly count, up to renderedOnlyLinksLimit.
    JSONValue::Array renderedOnlyLinks;
    for (const auto& link : page.links) {
        if (link.source == LinkSource::both)
            ++inBoth;
        else if (link.source == LinkSource::raw)
            ++rawOnly;
        else if (link.source == LinkSource::rendered) {
            // Counted before the limit is tested, so rendered_only gives the full number even when
            // the list of links is cut. With five links, two in both, one raw, one rendered and
            // one without a source, the counts are 2, 1 and 1 and the links field still says 5.
            ++renderedOnly;
            if (renderedOnlyLinks.size() < renderedOnlyLinksLimit)
                renderedOnlyLinks.emplace_back(link.href);
        }
    }
    // Feeds both noindex_sources and robots_directives. The noindex field comes from a separate
    // call that spans all versions of the page, so it can be true for a reason these directives do
    // not list.
    const RobotsDirectives directives = page.robotsDirectives();
    const bool rendered = page.wasRendered();

    // The local lists are moved in here and must not be read afterwards. Without rendering,
    // link_sources is null rather than an object of zeros, since there are no two versions to
    // compare, and values_source tells which HTML the main fields describe. The images and links
    // fields are full counts, whereas headings and links_rendered_only are lists with a limit. The
    // raw field is null when the page holds no raw HTML.
    JSONValue::Object object{
        {"url", page.url},
        {"final_url", page.finalURL},
        {"status_code", page.statusCode},
        {"fetch_error", orNull(page.fetchError)},
        {"content_type", orNull(page.contentType)},
        {"redirects", std::move(redirects)},
        {"indexable", indexability.isIndexable()},
        {"indexability_reasons", std::move(reasons)},
        {"title", orNull(page.title)},
        {"meta_description", orNull(page.metaDescription)},
        {"canonical", texts(page.canonicalHrefs)},
        {"canonical_links", canonicalLinksJSON(page.canonicalLinkElements())},
        {"canonical_header", texts(page.canonicalLinkHeaders())},
        {"canonical_targets", texts(page.canonicalTargets())},
        {"content_hash", orNull(page.contentHash)},
        {"robots", robotsTexts(page.robotsMeta, page.robotsHeaders)},
        // A served noindex counts even when the rendered document drops it.
        {"noindex", page.isNoindexInAnyVersion()},
        {"noindex_sources", noindexSourcesJSON(directives)},
        {"robots_directives", robotsDirectivesJSON(directives)},
        {"robots_follow", rawValue(page.robotsFollow())},
        {"agent_page_directives", exported([&] { return AgentPageDirectivesExport::make(page); })},
        {"http_status", exported([&] { return HTTPStatusExport::make(page); })},
        {"redirect_chain", exported([&] { return RedirectExport::make(page); })},
        {"meta_refresh", exported([&] { return MetaRefreshExport::make(page); })},
        {"document_facts", exported([&] { return DocumentFactsExport::make(page); })},
        {"social_tags", exported([&] { return SocialTagsExport::make(page); })},
        {"word_count", exported([&] { return WordCountExport::make(page); })},
        {"response_facts", exported([&] { return ResponseFactsExport::make(page); })},
        {"resource_references",
         exported([&] { return ResourceReferencesExport(page, listedResourceReferencesLimit); })},
        {"structured_data", exported([&] { return StructuredDataExport::make(page); })},
        {"link_crawlability", exported([&] { return LinkCrawlabilityExport::make(page); })},
        {"headings", headingsJSON(page.headings)},
        {"images", static_cast<std::int64_t>(page.images.size())},
        {"images_missing_alt", missingAlt},
        {"links", static_cast<std::int64_t>(page.links.size())},
        {"hreflang", hreflangJSON(page.hreflang)},
        {"open_graph", std::move(openGraph)},
        {"json_ld_blocks", static_cast<std::int64_t>(page.jsonLD.size())},
        {"truncated", std::move(truncated)},
        {"render_error", orNull(page.renderError)},
        {"values_source", rendered ? "rendered_html" : "raw_html"},
        {"javascript_rendered", rendered},
        {"rendered_url", orNull(page.renderedURL)},
        {"text_length", orNull(page.textLength)},
        {"link_sources", rendered ? JSONValue::object({
                                        {"raw_and_rendered", inBoth},
                                        {"rendered_only", renderedOnly},
                                        {"raw_only", rawOnly},
                                    })
                                  : JSONValue(nullptr)},
        {"email_protection", emailProtectionJSON(page.emailProtection)},
        {"links_rendered_only", std::move(renderedOnlyLinks)},
        {"raw", page.raw ? rawHTMLJSON(*page.raw, page) : JSONValue(nullptr)},
    };
    return object;
}

// Writes the served HTML under the field names pageJSON uses. The page is needed as well because
// response headers are kept there and not in the raw document.
JSONValue VantorelToolHandler::rawHTMLJSON(const PageSnapshot::RawHTML& raw,
                                           const PageSnapshot& page) {
    // Taken from the page, so noindex and its sources below describe the served version and may
    // differ from the page's own fields.
    const RobotsDirectives served = page.servedRobotsDirectives();
    // The robots list joins the raw document's meta values with the page's headers. When the page
    // has no served follow value, robots_follow is written as unknown instead of null. The links
    // field is a stored count, not the length of a list.
    return JSONValue::object({
        {"title", orNull(raw.title)},
        {"meta_description", orNull(raw.metaDescription)},
        {"canonical", texts(raw.canonicalHrefs)},
        {"canonical_links", canonicalLinksJSON(raw.canonicalLinkElements())},
        {"robots", robotsTexts(raw.robotsMeta, page.robotsHeaders)},
        {"noindex", served.isNoindex()},
        {"noindex_sources", noindexSourcesJSON(served)},
        {"robots_follow", rawValue(page.servedRobotsFollow().value_or(RobotsFollow::unknown))},
        {"headings", headingsJSON(raw.headings)},
        {"hreflang", hreflangJSON(raw.hreflang)},
        {"json_ld_blocks", static_cast<std::int64_t>(raw.jsonLD.size())},
        {"links", raw.linkCount},
        {"text_length", raw.textLength},
        {"email_protection", emailProtectionJSON(raw.emailProtection)},
    });
}

// One robots statement with its origin and the crawlers it applies to; the entry type of
// noindex_sources.
JSONValue VantorelToolHandler::robotsStatementJSON(const RobotsStatement& statement) {
    // Headers have no place in the document.
    JSONValue inHead = nullptr;
    // A meta statement gives true in the head and false in the body; a statement of another origin
    // keeps null, so null must not be read as false.
    if (statement.origin == RobotsDirectiveOrigin::meta)
        inHead = !statement.inBody;
    return JSONValue::object({
        {"source", rawValue(statement.origin)},
        {"user_agent", orNull(statement.userAgent)},
        {"value", statement.text},
        {"applies_to", ToolAnswerJSON::rawValues(statement.searchCrawlers())},
        {"in_head", std::move(inHead)},
    });
}

// Only a fetched page carries a page field; the other outcomes are a bare status. The visitor
// needs a lambda for every alternative of the outcome, so adding one without a lambda here does
// not compile.
JSONValue VantorelToolHandler::fetchOutcomeJSON(const URLCheck::Outcome& outcome) {
    return std::visit(
        Overloaded{
            [](const URLCheck::Outcome::Fetched& fetched) {
                return JSONValue::object({{"status", "fetched"}, {"page", pageJSON(fetched.page)}});
            },
            [](const URLCheck::Outcome::BlockedByRobotsTxt&) {
                return JSONValue::object({{"status", "blocked_by_robots_txt"}});
            },
            [](const URLCheck::Outcome::Cancelled&) {
                return JSONValue::object({{"status", "cancelled"}});
            },
        },
        outcome.value);
}

// Nothing is filtered: links in the body and links with ignored attributes are listed too, with
// in_head as the reverse of inBody and the attributes named beside the address.
JSONValue VantorelToolHandler::canonicalLinksJSON(const std::vector<CanonicalLink>& links) {
    JSONValue::Array list;
    for (const auto& link : links) {
        list.push_back(JSONValue::object({
            {"href", link.href},
            {"in_head", !link.inBody},
            {"ignored_attributes", texts(link.ignoredAttributes)},
        }));
    }
    return list;
}

// One entry for each statement that asks for noindex, in the order the directives give them.
// Without such a statement the result is an empty array, not null.
JSONValue VantorelToolHandler::noindexSourcesJSON(const RobotsDirectives& directives) {
    JSONValue::Array list;
    for (const auto& statement : directives.noindexStatements())
        list.push_back(robotsStatementJSON(statement));
    return list;
}

// Writes an object keyed by crawler. Every SearchCrawler value gets an entry, even with an empty
// rules list, so a crawler added to the enumeration appears here without a change.
JSONValue VantorelToolHandler::robotsDirectivesJSON(const RobotsDirectives& directives) {
    JSONValue::Object crawlers;
    for (const auto crawler : allCases<SearchCrawler>()) {
        // Declared inside the loop because it is moved into the crawler's entry at the end of each
        // round.
        JSONValue::Array rules;
        for (const auto& directive : directives.directivesFor(crawler))
            rules.emplace_back(directive.text());
        crawlers.emplace(rawValue(crawler), JSONValue::object({
                                                {"noindex", directives.isNoindex(crawler)},
                                                {"nofollow", directives.isNofollow(crawler)},
                                                {"rules", std::move(rules)},
                                            }));
    }
    return crawlers;
}

// No markup record gives null, which a reader can tell from a record whose counts are zero. Both
// counts are copied from the record as they are.
JSONValue
VantorelToolHandler::emailProtectionJSON(const std::optional<EmailProtectionMarkup>& markup) {
    if (!markup)
        return nullptr;
    return JSONValue::object({
        {"protected_links", markup->protectedLinks},
        {"encoded_addresses", markup->encodedElements},
        {"decode_script", markup->decodeScript},
    });
}

} // namespace vantorel
