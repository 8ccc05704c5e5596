/*
 * Selects robots statements and turns them into the text, records and items that noindex and other
 * directive findings show. A finding typically starts from noindexEvidenceDirectives, which picks
 * the page version and returns its origin and recording flag along with the directives;
 * statementsCarrying then narrows the statements, and the record functions take the same origin
 * and flag. Those three values belong together, since mixing versions would label statements with
 * the wrong source. No state is kept between calls.
 */
#include <VantorelAnalysis/Evidence/HTMLOrigin.h>
#include <VantorelAnalysis/Evidence/RobotsStatementEvidence.h>

#include <algorithm>
#include <unordered_set>
#include <utility>

namespace vantorel {

// The separator goes in front of every statement but the first, so none trails: two meta tags, the
// second in the body, give the first markup, "; ", the second markup and " (in <body>)".
std::string markupList(const std::vector<RobotsStatement>& statements) {
    std::string text;
    for (std::size_t i = 0; i < statements.size(); ++i) {
        if (i > 0)
            text += "; ";
        text += statements[i].markup();
        if (statements[i].inBody)
            text += " (in <body>)";
    }
    return text;
}

// The origin and metaTagsRecorded arguments matter only for meta statements. A header statement is
// stamped as httpHeader and keeps its inBody value even when the flag is false.
EvidenceRecord evidenceRecord(const RobotsStatement& statement, EvidenceOrigin origin,
                              bool metaTagsRecorded) {
    const bool header = statement.origin == RobotsDirectiveOrigin::header;
    return EvidenceRecord{
        {"source", EvidenceScalar::text(std::string(rawValue(statement.origin)))},
        {"user_agent",
         statement.userAgent ? EvidenceScalar::text(*statement.userAgent) : EvidenceScalar::null()},
        {"text", EvidenceScalar::text(statement.text)},
        {"in_body", header || metaTagsRecorded ? EvidenceScalar::boolean(statement.inBody)
                                               : EvidenceScalar::null()},
        {"origin",
         EvidenceScalar::text(std::string(rawValue(header ? EvidenceOrigin::httpHeader : origin)))},
    };
}

std::vector<EvidenceRecord> evidenceRecords(const std::vector<RobotsStatement>& statements,
                                            EvidenceOrigin origin, bool metaTagsRecorded) {
    std::vector<EvidenceRecord> records;
    records.reserve(statements.size());
    for (const auto& statement : statements)
        records.push_back(evidenceRecord(statement, origin, metaTagsRecorded));
    return records;
}

EvidenceOrigin evidenceOrigin(const std::vector<RobotsStatement>& statements,
                              EvidenceOrigin defaultOrigin) {
    // The empty test is needed because all_of is true for an empty range, which would otherwise
    // report a header origin for no statements at all.
    const bool allHeaders =
        !statements.empty() &&
        std::all_of(statements.begin(), statements.end(), [](const RobotsStatement& statement) {
            return statement.origin == RobotsDirectiveOrigin::header;
        });
    return allHeaders ? EvidenceOrigin::httpHeader : defaultOrigin;
}

// A missing truncation list and a list without robotsMeta both give nothing, so the item's value
// is true whenever it exists.
std::optional<EvidenceItem> robotsMetaCappedItem(const PageSnapshot& page, EvidenceOrigin origin) {
    if (!page.truncated || std::find(page.truncated->begin(), page.truncated->end(),
                                     Truncation::robotsMeta) == page.truncated->end())
        return std::nullopt;
    return EvidenceItem::make(
        "robots_meta_capped",
        "Robots meta tags reached the per-page limit (served or rendered HTML); later tags "
        "weren't read",
        EvidenceRole::measured, page.wasRendered() ? EvidenceOrigin::rawVsRendered : origin,
        EvidenceValue::boolean(true));
}

// Takes the vector by value because it moves the items out; callers can pass a braced list of
// optional items and need no checks of their own.
std::vector<EvidenceItem> presentEvidenceItems(std::vector<std::optional<EvidenceItem>> items) {
    std::vector<EvidenceItem> present;
    present.reserve(items.size());
    for (auto& item : items) {
        if (item)
            present.push_back(std::move(*item));
    }
    return present;
}

bool robotsMetaTagsRecorded(const PageSnapshot& page) {
    return page.robotsMetaTags.has_value();
}

// Without a separate raw version the page's own tags answer the question, which then equals
// robotsMetaTagsRecorded.
bool servedRobotsMetaTagsRecorded(const PageSnapshot& page) {
    return page.raw ? page.raw->robotsMetaTags.has_value() : robotsMetaTagsRecorded(page);
}

NoindexEvidenceDirectives noindexEvidenceDirectives(const PageSnapshot& page,
                                                    std::optional<SearchCrawler> crawler) {
    RobotsDirectives analysed = page.robotsDirectives();
    // Has to be read before analysed is moved into the result below. With a crawler given, only
    // that crawler's answer counts, so a noindex that reaches just the other one leads on to the
    // served HTML.
    const bool noindex = crawler ? analysed.isNoindex(*crawler) : analysed.isNoindex();
    if (noindex || !page.wasRendered())
        return {std::move(analysed), htmlOrigin(page), robotsMetaTagsRecorded(page)};
    // Reached only for a rendered page whose analysed directives lack the noindex. The served
    // directives are returned without testing them for noindex.
    return {page.servedRobotsDirectives(), EvidenceOrigin::rawHTML,
            servedRobotsMetaTagsRecorded(page)};
}

// Both conditions must hold for the same statement: a noindex that reaches none of the crawlers is
// left out. An empty list of names or crawlers therefore matches nothing.
std::vector<RobotsStatement> statementsCarrying(const RobotsDirectives& directives,
                                                std::initializer_list<std::string_view> names,
                                                const std::vector<SearchCrawler>& crawlers) {
    std::vector<RobotsStatement> found;
    for (const auto& statement : directives.statements) {
        const bool carries = std::any_of(names.begin(), names.end(), [&](std::string_view name) {
            return statement.hasDirective(name);
        });
        const bool reaches =
            std::any_of(crawlers.begin(), crawlers.end(),
                        [&](SearchCrawler crawler) { return statement.reaches(crawler); });
        if (carries && reaches)
            found.push_back(statement);
    }
    return found;
}

std::string_view noindexScopeText(RobotsDirectives::NoindexScope scope) {
    return enumLabel(scope);
}

std::string_view noindexScopeValue(RobotsDirectives::NoindexScope scope) {
    return rawValue(scope);
}

std::string_view crawlerWord(SearchCrawler crawler) {
    switch (crawler) {
    case SearchCrawler::googlebot:
        return "Google";
    case SearchCrawler::bingbot:
        return "Bing";
    }
    // Covers values outside the enumerators; the switch has no default, so compilers can warn when
    // a new crawler is not handled.
    return "";
}

std::string crawlerListText(const std::vector<SearchCrawler>& crawlers) {
    // The size alone decides, so the list must not name one crawler twice.
    if (crawlers.size() >= 2)
        return "Google and Bing";
    return crawlers.empty() ? std::string() : std::string(crawlerWord(crawlers.front()));
}

std::vector<std::string> orderedUnique(const std::vector<std::string>& strings) {
    std::vector<std::string> unique;
    // The set holds views into the input strings, which stay in place during the loop. Views into
    // unique would dangle when that vector grows and moves its strings.
    std::unordered_set<std::string_view> seen;
    for (const auto& text : strings) {
        if (seen.insert(text).second)
            unique.push_back(text);
    }
    return unique;
}

} // namespace vantorel
