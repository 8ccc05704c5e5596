/*
 * Writes the pages of a scan as CSV, one line per page. The header and the cells are built
 * separately, both as a block of the page's own 40 columns followed by groups appended in the same
 * order, and nothing but that order ties them together. Both public forms fill Sources and a
 * writer, then share one function that visits the pages, looks up each page's link-graph facts and
 * passes everything to pageCells. Missing facts, graph or statuses give empty cells, so the
 * columns stay aligned.
 */
#include <VantorelCore/Agents/AgentPageDirectives.h>
#include <VantorelCore/CrawlFacts/AgentURLVerdicts.h>
#include <VantorelCore/CrawlFacts/CrawlFacts.h>
#include <VantorelCore/Findings/Finding.h>
#include <VantorelCore/Page/PageSnapshot.h>
#include <VantorelCore/SiteModel/InternalLinkGraph.h>
#include <VantorelCore/SiteModel/PageIndexingStatus.h>
#include <VantorelCore/Text/JoinedText.h>
#include <VantorelCore/Text/Numbers.h>
#include <VantorelStore/Export/CSVWriter.h>
#include <VantorelStore/Export/ExportPage.h>
#include <VantorelStore/Export/ScanExporter.h>
#include <VantorelStore/Store/ScanLinkGraph.h>
#include <VantorelStore/Store/ScanRecord.h>
#include <VantorelStore/Store/ScanStore.h>

#include <algorithm>

namespace vantorel {

namespace {

std::string booleanCell(bool value) {
    return value ? "true" : "false";
}

// An absent text and an empty one give the same cell.
std::string optionalCell(const std::optional<std::string>& value) {
    return value.value_or(std::string());
}

// An absent number gives an empty cell, which keeps it distinct from zero.
std::string optionalCell(const std::optional<std::int64_t>& value) {
    return value ? Text::integerText(*value) : std::string();
}

// Collects views and joins them at the end, so rawValue must return text that outlives the loop.
template <typename E>
std::string joinedRawValues(const std::vector<E>& values) {
    std::vector<std::string_view> texts;
    for (const E value : values)
        texts.push_back(rawValue(value));
    return joinedText(texts, "; ");
}

template <typename Names>
void appendNames(std::vector<std::string>& header, const Names& names) {
    header.insert(header.end(), names.begin(), names.end());
}

// Takes the cells by value, so a temporary from csvCells is moved in and its strings are moved on
// into the row without copies.
void appendCells(std::vector<std::string>& row, std::vector<std::string> cells) {
    row.insert(row.end(), std::make_move_iterator(cells.begin()),
               std::make_move_iterator(cells.end()));
}

// Three outcomes: empty when there are no facts or no verdict for the URL, "allowed", or
// "disallowed". A verdict that allows the URL but is marked unreachable still reads "disallowed".
std::string robotsCell(const CrawlFacts* facts, const std::string& url, SearchCrawler crawler) {
    if (!facts)
        return {};
    const auto verdict = facts->robotsVerdict(url, crawler);
    if (!verdict)
        return {};
    return verdict->allowed && !verdict->unreachable ? "allowed" : "disallowed";
}

// A meta source names its agent, with "robots" standing in when none is recorded: the value
// noindex gives "meta googlebot: noindex" or "meta robots: noindex". Other sources put their own
// name before the colon.
std::string noindexSourceText(const ExportPage::ExportNoindexSource& source) {
    std::string text =
        source.source == "meta" ? "meta " + source.userAgent.value_or("robots") : source.source;
    text += ": ";
    text += source.value;
    return text;
}

// The served HTML's count: the raw record's markup of a rendered page when
// it was recorded, else the page's own.
std::string emailProtectedLinksCell(const PageSnapshot& page) {
    // A raw record without this markup does not end the search; the page's own is tried next.
    if (page.raw && page.raw->emailProtection)
        return Text::integerText(page.raw->emailProtection->protectedLinks);
    if (page.emailProtection)
        return Text::integerText(page.emailProtection->protectedLinks);
    // No recorded markup counts as zero links, so this cell is never empty.
    return "0";
}

// Lists the ids of the agents whose directives for this page include nosnippet, in the order of
// the verdicts.
std::string nosnippetAgentsCell(const PageSnapshot& page) {
    std::vector<std::string> ids;
    for (const auto& verdict : agentPageDirectiveVerdicts(page))
        if (verdict.nosnippet())
            ids.push_back(verdict.support.agentID);
    return joinedText(ids, "; ");
}

} // namespace

// Built once, on the first call, and then shared; the language makes that initialization safe
// across threads. The returned reference stays valid until the program's static objects are
// destroyed. A column added here needs its cell at the same place in pageCells, or the later cells
// shift under the wrong names.
const std::vector<std::string>& ScanExporter::pagesCSVHeader() {
    static const std::vector<std::string> header = [] {
        std::vector<std::string> names{"url",
                                       "final_url",
                                       "status_code",
                                       "content_type",
                                       "title",
                                       "meta_description",
                                       "canonical",
                                       "h1",
                                       "noindex",
                                       "redirects",
                                       "fetch_error",
                                       "javascript_rendered",
                                       "render_error",
                                       "rendered_url",
                                       "text_length",
                                       "links_rendered_only",
                                       "links_raw_only",
                                       "raw_title",
                                       "raw_meta_description",
                                       "raw_canonical",
                                       "raw_h1",
                                       "raw_noindex",
                                       "raw_text_length",
                                       "email_protected_links",
                                       "canonical_header",
                                       "content_hash",
                                       "robots_googlebot",
                                       "robots_bingbot",
                                       "noindex_sources",
                                       "agents_disallowed",
                                       "content_signal",
                                       "agents_nosnippet",
                                       "status_class",
                                       "transport_failure",
                                       "retry_after",
                                       "redirect_chain",
                                       "redirect_permanence",
                                       "redirect_stop",
                                       "meta_refresh_delay",
                                       "meta_refresh_target"};
        // From here the groups alternate with single columns. The sequence is mirrored by the
        // appends at the end of pageCells.
        appendNames(names, DocumentFactsExport::csvHeaders);
        appendNames(names, std::vector<std::string_view>{"indexable", "indexability_reasons"});
        appendNames(names, WordCountExport::csvHeaders);
        appendNames(names, LinkGraphExport::csvHeaders);
        appendNames(names, std::vector<std::string_view>{"robots_follow", "raw_robots_follow"});
        appendNames(names, ResponseFactsExport::csvHeaders);
        names.emplace_back("listed_in_sitemaps");
        appendNames(names, ResourceReferencesExport::csvHeaders);
        appendNames(names, StructuredDataExport::csvHeaders);
        names.emplace_back("click_depth");
        appendNames(names, LinkCrawlabilityExport::csvHeaders);
        appendNames(names, pageIndexingCSVHeader);
        return names;
    }();
    return header;
}

std::vector<std::string>
ScanExporter::pageIndexingCells(const std::optional<PageIndexingStatus>& status) {
    // Takes the number of empty cells from the header array, so a page without a status still
    // fills its columns.
    if (!status)
        return std::vector<std::string>(pageIndexingCSVHeader.size());
    return {std::string(rawValue(status->status)), joinedRawValues(status->statuses),
            joinedRawValues(status->qualifiers), joinedRawValues(status->notEvaluated)};
}

// Puts together one row in three steps: a record of the page's own values, a literal list for the
// first 40 columns, then the appended groups. Facts, graph and indexing may each be absent without
// affecting the others; only their own cells turn empty.
std::vector<std::string> ScanExporter::pageCells(const PageSnapshot& page, const CrawlFacts* facts,
                                                 const std::optional<PageGraphFacts>& graph,
                                                 const IndexingByURL* indexing) {
    // The record without facts or graph; the columns that need them are
    // worked out here.
    const ExportPage record(page, nullptr, nullptr);
    // Absent when the page has no raw record. The six raw cells are then all empty, so an unknown
    // raw noindex does not read as "false".
    const auto& raw = record.raw;
    std::vector<std::string> noindexSources;
    for (const auto& source : record.noindexSources)
        noindexSources.push_back(noindexSourceText(source));
    // Looked up once, as both the delay and the target column use it. A refresh can have a delay
    // but no target, and then only the target cell is empty.
    const auto refresh = page.metaRefreshRedirect();

    // Positional: these entries line up one by one with the names at the top of pagesCSVHeader.
    // The robots and agent lookups use page.url, the requested address, not the final one after
    // redirects.
    std::vector<std::string> row{
        record.url,
        record.finalUrl,
        Text::integerText(record.statusCode),
        optionalCell(record.contentType),
        optionalCell(record.title),
        optionalCell(record.metaDescription),
        optionalCell(record.canonical),
        optionalCell(record.h1),
        booleanCell(record.noindex),
        Text::integerText(record.redirectCount),
        optionalCell(record.fetchError),
        booleanCell(record.javascriptRendered),
        optionalCell(record.renderError),
        optionalCell(record.renderedUrl),
        optionalCell(record.textLength),
        Text::integerText(record.linksRenderedOnly),
        Text::integerText(record.linksRawOnly),
        raw ? optionalCell(raw->title) : std::string(),
        raw ? optionalCell(raw->metaDescription) : std::string(),
        raw ? optionalCell(raw->canonical) : std::string(),
        raw ? optionalCell(raw->h1) : std::string(),
        raw ? booleanCell(raw->noindex) : std::string(),
        raw ? Text::integerText(raw->textLength) : std::string(),
        emailProtectedLinksCell(page),
        record.canonicalHeader ? joinedText(*record.canonicalHeader, " ") : std::string(),
        optionalCell(record.contentHash),
        robotsCell(facts, page.url, SearchCrawler::googlebot),
        robotsCell(facts, page.url, SearchCrawler::bingbot),
        joinedText(noindexSources, "; "),
        facts ? joinedText(disallowedAgentIDs(*facts, page.url), "; ") : std::string(),
        page.contentSignalHeader ? optionalCell(page.contentSignalHeader->value) : std::string(),
        nosnippetAgentsCell(page),
        std::string(rawValue(page.statusClass())),
        page.statusCode == 0 ? std::string(rawValue(*page.effectiveTransportFailure()))
                             : std::string(),
        optionalCell(page.retryAfter),
        page.redirects.empty() ? std::string() : page.redirectChainText(),
        optionalCell(page.redirectPermanence()),
        page.redirectStop ? std::string(rawValue(page.redirectStop->reason)) : std::string(),
        refresh ? Text::integerText(refresh->refresh.delay) : std::string(),
        refresh ? optionalCell(refresh->refresh.target) : std::string(),
    };
    appendCells(row, DocumentFactsExport::csvCells(page));
    row.push_back(booleanCell(record.indexable));
    row.push_back(joinedRawValues(record.indexabilityReasons));
    appendCells(row, WordCountExport::csvCells(page));
    // An empty optional still goes to csvCells, which has to return cells for its columns either
    // way; skipping the call would shift the columns after it.
    appendCells(row, LinkGraphExport::csvCells(graph ? std::optional(graph->place) : std::nullopt));
    row.emplace_back(rawValue(record.robotsFollow));
    // The follow value of the served page may be unknown, which leaves raw_robots_follow empty,
    // while robots_follow is always filled.
    const auto servedFollow = page.servedRobotsFollow();
    row.push_back(servedFollow ? std::string(rawValue(*servedFollow)) : std::string());
    appendCells(row, ResponseFactsExport::csvCells(page));
    // Comes from the same graph facts as the link-graph cells but sits apart from them, matching
    // the header. The click depth below does the same.
    row.push_back(graph ? joinedText(graph->listedInSitemaps, "; ") : std::string());
    appendCells(row, ResourceReferencesExport::csvCells(page));
    appendCells(row, StructuredDataExport::csvCells(page));
    row.push_back(graph ? optionalCell(graph->place.clickDepth) : std::string());
    appendCells(row, LinkCrawlabilityExport::csvCells(page));
    // Stays empty both when no statuses were given and when this page has none; pageIndexingCells
    // then fills the group with empty cells.
    std::optional<PageIndexingStatus> status;
    if (indexing) {
        if (const auto found = indexing->find(page.url); found != indexing->end())
            status = found->second;
    }
    appendCells(row, pageIndexingCells(status));
    return row;
}

std::string ScanExporter::pagesCSV(const std::vector<PageSnapshot>& pages, const CrawlFacts* facts,
                                   const ScanRecord* scan, const std::vector<Finding>* findings) {
    // Findings may be null. The visitor for them is then left empty, which is fine because
    // writePagesCSV visits pages only.
    Sources sources = sourcesOf(findings, pages);
    sources.facts = facts;
    // The graph lives only in this call, so it borrows the pages.
    if (scan && facts)
        sources.graph = internalLinkGraph(*scan, borrowedPages(pages), *facts);
    // Statuses depend on findings, not on facts: with findings but null facts they are still
    // worked out, while without findings the pointer stays null and the indexing cells are empty.
    if (findings)
        sources.statuses = std::make_shared<const IndexingByURL>(
            PageIndexingStatus::byURL(pages, facts, *findings));
    CSVWriter writer;
    writePagesCSV(writer, sources);
    return writer.finish();
}

void ScanExporter::pagesCSV(ScanStore& store, const ScanRecord& scan, const ByteSink& sink) {
    // Kept in a local because the sources hold a pointer to it while the pages are being written.
    const CrawlFacts facts = store.facts(scan.id);
    CSVWriter writer(sink);
    writePagesCSV(writer, sourcesOf(store, scan, &facts));
    writer.finish();
}

// The header goes out before the first visit, so a scan without pages still gives a file with its
// column names. Each row is built, written and dropped before the next page is visited.
void ScanExporter::writePagesCSV(CSVWriter& writer, const Sources& sources) {
    writer.line(pagesCSVHeader());
    sources.pages([&](const PageSnapshot& page) {
        // statuses.get() turns an unset pointer into null, which pageCells accepts. The graph
        // facts are a temporary that lasts until the row has been written.
        writer.line(
            pageCells(page, sources.facts, graphFactsOf(sources, page), sources.statuses.get()));
    });
}

} // namespace vantorel
