// The robots directive checks: what a page's robots meta tags and
// X-Robots-Tag headers tell Googlebot and Bingbot.

#include <VantorelAnalysis/Evidence/HTMLOrigin.h>
#include <VantorelAnalysis/Evidence/RobotsStatementEvidence.h>
#include <VantorelAnalysis/Page/PageAnalyzer.h>
#include <VantorelCore/PageFacts/RobotsDirective.h>
#include <VantorelCore/Sitemaps/W3CDatetime.h>
#include <VantorelCore/Text/JoinedText.h>
#include <VantorelCore/Text/Numbers.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <utility>

namespace vantorel {

namespace {

// User agents whose robots meta tags may stand in the body.
const std::set<std::string, std::less<>>& bodyAllowedUserAgents() {
    // A function-local static is built once, on first use, and shared by all later calls. The
    // lookup in metaInBodyFinding is an exact, case-sensitive match, so a new entry must be
    // spelled just as RobotsStatement::userAgent holds it.
    static const std::set<std::string, std::less<>> agents{"applebot"};
    return agents;
}

// "2026-01-01T00:00:00Z" for a whole second, else with three fractional
// digits, cut (not rounded) so the text stays within the date's second.
std::string evidenceDateText(Date date) {
    // Keeping the fraction matters when two dates fall in the same second: a rule at 10:00:00.200
    // compared with 10:00:00.700 is in the past, yet both would read 10:00:00 without it.
    std::string text = W3CDatetime::utcString(date);
    // floor goes towards the earlier second even for dates before 1970, so the fraction is at
    // least zero and below one second.
    const auto fraction = date - std::chrono::floor<std::chrono::seconds>(date);
    if (fraction.count() == 0)
        return text;
    // Between 0 and 999. A fraction shorter than a millisecond gives 0 here and is shown as
    // ".000", which still tells it apart from a whole second.
    const auto milliseconds = std::chrono::floor<std::chrono::milliseconds>(fraction).count();
    std::string digits = Text::integerText(milliseconds);
    // Pads on the left to three digits: 7 milliseconds become "007", not "7", which would read as
    // seven tenths. The value has at most three digits, so the subtraction cannot wrap around.
    digits.insert(0, 3 - digits.size(), '0');
    // Inserts before the last character, the "Z", so 7 milliseconds give
    // "2026-01-01T00:00:00.007Z". This relies on utcString ending in a one-character zone mark.
    text.insert(text.size() - 1, "." + digits);
    return text;
}

// The common pieces of the robots evidence: the page's HTML origin, whether
// its robots meta tags were recorded one by one, and the capped item.
struct RobotsEvidenceContext {
    // The origin that htmlOrigin gives for this page. It goes into evidenceOrigin and
    // evidenceRecords with the statements, and unavailableAfterEvidence uses it for a rule that
    // did not come from a header.
    EvidenceOrigin h;
    bool recorded;
    // Can be empty. The builders that use it hand it on as an optional entry to
    // presentEvidenceItems, so they need no test of their own.
    std::optional<EvidenceItem> capped;

    // Reads everything from the page at once, so the pieces describe the same snapshot. The
    // context keeps no reference to the page.
    explicit RobotsEvidenceContext(const PageSnapshot& page)
        : h(htmlOrigin(page))
        , recorded(robotsMetaTagsRecorded(page))
        , capped(robotsMetaCappedItem(page, htmlOrigin(page))) {}

    // The caller passes listOrigin because the whole item may have another origin than the page's
    // HTML. The single records are still built with h and recorded.
    EvidenceItem statementsItem(std::string label, const std::vector<RobotsStatement>& statements,
                                EvidenceOrigin listOrigin) const {
        return EvidenceItem::make("robots_statements", std::move(label), EvidenceRole::observed,
                                  listOrigin,
                                  EvidenceValue::records(evidenceRecords(statements, h, recorded)));
    }
};

// Serves both branches of checkPageNoindex, the one where noindex is in force and the one where
// only the served HTML has it. It therefore takes only the page and leaves the choice of
// directives to noindexEvidenceDirectives.
std::vector<EvidenceItem> pageNoindexEvidence(const PageSnapshot& page) {
    // Directives, origin and metaTagsRecorded come from this one choice and must stay together.
    // RobotsEvidenceContext is not used for them because it takes its origin and recorded flag
    // from the page directly, which need not match the chosen directives.
    const NoindexEvidenceDirectives chosen = noindexEvidenceDirectives(page);
    const auto statements = chosen.directives.noindexStatements();
    const EvidenceOrigin listOrigin = evidenceOrigin(statements, chosen.origin);
    return presentEvidenceItems({
        EvidenceItem::make("robots_statements", "noindex rules", EvidenceRole::observed, listOrigin,
                           EvidenceValue::records(evidenceRecords(statements, chosen.origin,
                                                                  chosen.metaTagsRecorded))),
        EvidenceItem::make(
            "noindex_scope", "Search engines the noindex applies to", EvidenceRole::measured,
            listOrigin,
            EvidenceValue::text(std::string(noindexScopeValue(chosen.directives.noindexScope())))),
        robotsMetaCappedItem(page, htmlOrigin(page)),
    });
}

// Pairs a crawler with its own conflicts, so that robotsConflictEvidence can test a statement
// against the conflicts of the crawlers it reaches and no others.
struct CrawlerConflicts {
    SearchCrawler crawler;
    std::vector<RobotsDirectives::Conflict> conflicts;
};

// In a conflict, first is the permissive rule and second the restrictive one. A statement takes
// part if it carries either side.
bool takesPart(const RobotsStatement& statement, const RobotsDirectives::Conflict& conflict) {
    return std::any_of(statement.directives.begin(), statement.directives.end(),
                       [&](const RobotsDirective& d) {
                           // "none" means noindex and nofollow together, so it also stands for the
                           // restrictive side. With the conflict index against noindex, a tag that
                           // says only "none" is matched here, though neither name equals it.
                           return d.name == conflict.first || d.name == conflict.second ||
                                  (d.name == "none" &&
                                   (conflict.second == "noindex" || conflict.second == "nofollow"));
                       });
}

// Conflicts are passed in, while the statements are read from the page again. Both must come from
// the same page, or the listed statements would not explain the pairs.
std::vector<EvidenceItem> robotsConflictEvidence(const std::vector<CrawlerConflicts>& conflicts,
                                                 const PageSnapshot& page) {
    const RobotsEvidenceContext context(page);
    std::vector<RobotsStatement> statements;
    for (const auto& statement : page.robotsDirectives().statements) {
        // Reach and rule have to match for the same crawler. If only Googlebot has a conflict, a
        // statement that reaches Bingbot alone is left out even when it carries one of the two
        // rules. any_of also keeps a statement that matches several conflicts from being listed
        // twice.
        const bool involved = std::any_of(conflicts.begin(), conflicts.end(), [&](const auto& c) {
            return statement.reaches(c.crawler) &&
                   std::any_of(c.conflicts.begin(), c.conflicts.end(),
                               [&](const auto& pair) { return takesPart(statement, pair); });
        });
        if (involved)
            statements.push_back(statement);
    }
    // One record for each crawler and pair, so a contradiction that holds for both engines appears
    // twice, each time under its own crawler.
    std::vector<EvidenceRecord> pairs;
    for (const auto& c : conflicts) {
        for (const auto& pair : c.conflicts) {
            pairs.push_back({{"crawler", EvidenceScalar::text(std::string(rawValue(c.crawler)))},
                             {"permissive", EvidenceScalar::text(pair.first)},
                             {"restrictive", EvidenceScalar::text(pair.second)}});
        }
    }
    // Worked out from the filtered statements, not from all of the page's, and shared by the pairs
    // and the statements item.
    const EvidenceOrigin listOrigin = evidenceOrigin(statements, context.h);
    return presentEvidenceItems({
        EvidenceItem::make(
            "conflicts", "Contradicting rules per search engine (the restrictive one applies)",
            EvidenceRole::measured, listOrigin, EvidenceValue::records(std::move(pairs))),
        context.statementsItem("Statements with those rules", statements, listOrigin),
        context.capped,
    });
}

std::vector<EvidenceItem> robotsStatementsEvidence(const std::vector<RobotsStatement>& statements,
                                                   const PageSnapshot& page, std::string label) {
    const RobotsEvidenceContext context(page);
    return presentEvidenceItems({
        context.statementsItem(std::move(label), statements, evidenceOrigin(statements, context.h)),
        context.capped,
    });
}

// The crawlers are those already chosen by nofollowFinding. They are listed by raw value here,
// while the finding's text uses crawlerListText.
std::vector<EvidenceItem> pageNofollowEvidence(const std::vector<RobotsStatement>& statements,
                                               const std::vector<SearchCrawler>& crawlers,
                                               const PageSnapshot& page) {
    const RobotsEvidenceContext context(page);
    const EvidenceOrigin listOrigin = evidenceOrigin(statements, context.h);
    std::vector<std::string> engines;
    for (const SearchCrawler crawler : crawlers)
        engines.emplace_back(rawValue(crawler));
    return presentEvidenceItems({
        context.statementsItem("nofollow rules", statements, listOrigin),
        EvidenceItem::make("engines", "Search engines that follow no links on the page",
                           EvidenceRole::measured, listOrigin,
                           EvidenceValue::textList(std::move(engines))),
        context.capped,
    });
}

// value and date must come from the same directive: value is used to find the statement again,
// date is only printed. configured changes the wording and the source item, not the comparison,
// which unavailableAfterFinding has already made.
std::vector<EvidenceItem> unavailableAfterEvidence(const std::string& value, Date date, Date now,
                                                   bool configured, const PageSnapshot& page) {
    const RobotsEvidenceContext context(page);
    // Holds no statement or one. It is a vector because statementsItem takes a list.
    std::vector<RobotsStatement> statement;
    for (const auto& candidate : page.robotsDirectives().statementsFor(SearchCrawler::googlebot)) {
        const bool matches =
            std::any_of(candidate.directives.begin(), candidate.directives.end(),
                        [&](const RobotsDirective& d) {
                            // Compares the text of the value, not the date, so the statement shown
                            // is one that has the reported wording. A directive without a value
                            // counts as an empty string.
                            return d.name == "unavailable_after" && d.value.value_or("") == value;
                        });
        if (matches) {
            statement.push_back(candidate);
            // The first match is enough. Without the break, a rule repeated in a header and a meta
            // tag would be listed twice, and the origin below would describe only the first.
            break;
        }
    }
    // The emptiness test must come first, because front() on an empty vector is undefined. With no
    // matching statement the origin is the page's HTML.
    const EvidenceOrigin o =
        !statement.empty() && statement.front().origin == RobotsDirectiveOrigin::header
            ? EvidenceOrigin::httpHeader
            : context.h;
    return {
        EvidenceItem::make("directive_text", "unavailable_after value (as parsed)",
                           EvidenceRole::observed, o, EvidenceValue::text(value)),
        EvidenceItem::make("parsed_date", "Parsed date (UTC)", EvidenceRole::measured, o,
                           EvidenceValue::text(evidenceDateText(date))),
        EvidenceItem::make("reference_date",
                           configured ? "Compared with (configured reference date, UTC)"
                                      : "Compared with (time of analysis, UTC)",
                           EvidenceRole::threshold, EvidenceOrigin::configuration,
                           EvidenceValue::text(evidenceDateText(now))),
        EvidenceItem::make("reference_date_source", "Reference date source",
                           EvidenceRole::threshold, EvidenceOrigin::configuration,
                           EvidenceValue::text(configured ? "configured" : "time_of_analysis")),
        context.statementsItem("Statement with the rule", statement, o),
    };
}

// Expects names to be sorted and free of duplicates already, as ignoredByGoogleFinding passes
// them, and shows them in the given order.
std::vector<EvidenceItem> ignoredDirectivesEvidence(const std::vector<std::string>& names,
                                                    const std::vector<RobotsStatement>& statements,
                                                    const PageSnapshot& page) {
    const RobotsEvidenceContext context(page);
    const EvidenceOrigin listOrigin = evidenceOrigin(statements, context.h);
    return presentEvidenceItems({
        EvidenceItem::make("ignored_directives", "Rules Google ignores", EvidenceRole::observed,
                           listOrigin, EvidenceValue::textList(names)),
        context.statementsItem("Statements with those rules", statements, listOrigin),
        context.capped,
    });
}

// Fills in what the robots findings share. The std::nullopt stands where checkPageNoindex passes
// EvidenceSource::rawHTML for its served-HTML case, so these findings name no single source and
// leave the origin to their evidence items.
Finding robotsFinding(IssueCode code, const PageSnapshot& page, std::string detail,
                      std::vector<EvidenceItem> evidence) {
    return Finding::make(code, page.url, "", std::move(detail), std::nullopt,
                         FindingEvidence{std::move(evidence)});
}

// Collects the conflicts crawler by crawler, then builds the text from the descriptions and the
// evidence from the pairs. Gives nothing if no crawler sees a contradiction.
std::optional<Finding> conflictFinding(const RobotsDirectives& directives,
                                       const PageSnapshot& page) {
    std::vector<SearchCrawler> crawlers;
    // Runs parallel to crawlers: descriptions[i] belongs to crawlers[i]. Both are filled in the
    // same step of the loop and must stay so.
    std::vector<std::vector<std::string>> descriptions;
    std::vector<CrawlerConflicts> conflicts;
    for (const SearchCrawler crawler : allCases<SearchCrawler>()) {
        auto described = directives.conflictDescriptions(crawler);
        if (described.empty())
            continue;
        crawlers.push_back(crawler);
        descriptions.push_back(std::move(described));
        conflicts.push_back({crawler, directives.conflicts(crawler)});
    }
    if (crawlers.empty())
        return std::nullopt;
    std::vector<std::string> lines;
    // Merges the two lines when both engines have the same conflicts in the same order. The
    // wording is fixed, so it fits only Googlebot and Bingbot; a further crawler in SearchCrawler
    // would need this branch changed.
    if (crawlers.size() == 2 && descriptions[0] == descriptions[1]) {
        lines.push_back("Google and Bing: " + joinedText(descriptions[0], ", "));
    } else {
        for (std::size_t i = 0; i < crawlers.size(); ++i)
            lines.push_back(std::string(crawlerWord(crawlers[i])) + ": " +
                            joinedText(descriptions[i], ", "));
    }
    // Lists the statements that reach a crawler with a conflict, whatever rules they carry. The
    // evidence is narrower and keeps only those that take part in one.
    std::vector<RobotsStatement> statements;
    for (const auto& statement : directives.statements) {
        if (std::any_of(crawlers.begin(), crawlers.end(),
                        [&](SearchCrawler crawler) { return statement.reaches(crawler); }))
            statements.push_back(statement);
    }
    return robotsFinding(IssueCode::robotsDirectivesConflict, page,
                         joinedText(lines, "; ") + ". Directives: " + markupList(statements) +
                             ". The more restrictive rule applies.",
                         robotsConflictEvidence(conflicts, page));
}

std::optional<Finding> metaInBodyFinding(const RobotsDirectives& directives,
                                         const PageSnapshot& page) {
    std::vector<RobotsStatement> statements;
    for (const auto& statement : directives.statements) {
        // A tag without a user agent is looked up as an empty string, which is not in the set, so
        // it is reported. Only a body tag addressed to an allowed agent is skipped.
        if (statement.inBody && !bodyAllowedUserAgents().contains(statement.userAgent.value_or("")))
            statements.push_back(statement);
    }
    if (statements.empty())
        return std::nullopt;
    return robotsFinding(
        IssueCode::robotsMetaInBody, page,
        markupList(statements) + (statements.size() == 1 ? " sits" : " sit") + " outside <head>.",
        robotsStatementsEvidence(statements, page, "Robots meta tags outside <head>"));
}

std::optional<Finding> nofollowFinding(const RobotsDirectives& directives,
                                       const PageSnapshot& page) {
    std::vector<SearchCrawler> crawlers;
    for (const SearchCrawler crawler : allCases<SearchCrawler>()) {
        // A crawler that may not index the page is left out, since the finding is about pages it
        // may index. If Googlebot has nofollow and Bingbot has noindex and nofollow, only
        // Googlebot is reported.
        if (directives.isNofollow(crawler) && !directives.isNoindex(crawler))
            crawlers.push_back(crawler);
    }
    if (crawlers.empty())
        return std::nullopt;
    // Asks for "none" as well because it includes nofollow, and limits the list to the crawlers
    // kept above.
    const auto statements = statementsCarrying(directives, {"nofollow", "none"}, crawlers);
    return robotsFinding(IssueCode::pageNofollow, page,
                         "nofollow for " + crawlerListText(crawlers) +
                             ", on a page they may index: " + markupList(statements) + ".",
                         pageNofollowEvidence(statements, crawlers, page));
}

std::optional<Finding> unavailableAfterFinding(const RobotsDirectives& directives, Date now,
                                               bool configured, const PageSnapshot& page) {
    const auto unavailable = directives.unavailableAfter(SearchCrawler::googlebot);
    // The order of the tests matters: the rule must exist and its date must have been parsed
    // before the date is read. The comparison is strict, so a date equal to now is not yet past.
    if (!unavailable || !unavailable->date || !(*unavailable->date < now))
        return std::nullopt;
    return robotsFinding(
        IssueCode::robotsUnavailableAfterPast, page,
        "unavailable_after: " + unavailable->value + " is in the past (" +
            W3CDatetime::utcString(*unavailable->date) +
            "). Google no longer shows the page after that date.",
        unavailableAfterEvidence(unavailable->value, *unavailable->date, now, configured, page));
}

std::optional<Finding> noimageindexFinding(const RobotsDirectives& directives,
                                           const PageSnapshot& page) {
    std::vector<RobotsStatement> statements;
    // The reference is not const so that a matching statement can be moved into the result. Rules
    // meant only for other crawlers do not appear in this list.
    for (auto& statement : directives.statementsFor(SearchCrawler::googlebot)) {
        if (statement.hasDirective("noimageindex"))
            statements.push_back(std::move(statement));
    }
    if (statements.empty())
        return std::nullopt;
    return robotsFinding(IssueCode::robotsNoimageindex, page, markupList(statements) + ".",
                         robotsStatementsEvidence(statements, page, "noimageindex rules"));
}

std::optional<Finding> ignoredByGoogleFinding(const RobotsDirectives& directives,
                                              const PageSnapshot& page) {
    const auto& ignored = RobotsDirective::ignoredByGoogleNames();
    std::vector<RobotsStatement> statements;
    std::set<std::string> names; // sorted, each once
    bool bingNote = false;
    // Only statements for Googlebot are examined, so an ignored rule addressed to Bingbot alone
    // raises nothing.
    for (auto& statement : directives.statementsFor(SearchCrawler::googlebot)) {
        bool carries = false;
        for (const auto& directive : statement.directives) {
            if (ignored.contains(directive.name)) {
                names.insert(directive.name);
                carries = true;
            }
        }
        if (!carries)
            continue;
        // Tested before the move below, after which statement must not be read. The note needs one
        // statement that reaches both engines: noarchive in a tag for all robots sets it, the same
        // rule in a tag for Googlebot alone does not.
        if (statement.reaches(SearchCrawler::bingbot) &&
            (statement.hasDirective("noarchive") || statement.hasDirective("nocache")))
            bingNote = true;
        statements.push_back(std::move(statement));
    }
    if (statements.empty())
        return std::nullopt;
    const std::vector<std::string> sorted(names.begin(), names.end());
    return robotsFinding(IssueCode::robotsDirectiveIgnoredByGoogle, page,
                         joinedText(sorted, ", ") + " in " + markupList(statements) +
                             " has no effect on Google." +
                             (bingNote ? " Bing still applies noarchive and nocache." : ""),
                         ignoredDirectivesEvidence(sorted, statements, page));
}

} // namespace

// Gives at most one finding. The directives of the analysed page are tested first, and the served
// HTML matters only if they hold no noindex.
std::optional<Finding> PageAnalyzer::checkPageNoindex(const PageSnapshot& page) const {
    const RobotsDirectives analysed = page.robotsDirectives();
    if (analysed.isNoindex()) {
        return robotsFinding(IssueCode::pageNoindex, page,
                             "noindex for " +
                                 std::string(noindexScopeText(analysed.noindexScope())) + ": " +
                                 markupList(analysed.noindexStatements()) + ".",
                             pageNoindexEvidence(page));
    }
    // Reached only when the analysed page has no noindex for any crawler. A noindex found here was
    // therefore in the served HTML and is gone afterwards, which is what the text about scripts
    // states; testing this first would say so even of a noindex that stays.
    const RobotsDirectives served = page.servedRobotsDirectives();
    if (!served.isNoindex())
        return std::nullopt;
    return Finding::make(IssueCode::pageNoindex, page.url, "",
                         "The served HTML says noindex for " +
                             std::string(noindexScopeText(served.noindexScope())) + " (" +
                             markupList(served.noindexStatements()) + "); scripts remove it.",
                         EvidenceSource::rawHTML, FindingEvidence{pageNoindexEvidence(page)});
}

std::vector<Finding> PageAnalyzer::checkRobotsDirectives(const PageSnapshot& page) const {
    // Read once per page, before any directive is looked at.
    const Date now = configuration.now();
    // The same directives go to all six checks, which expect at least one statement on the page to
    // have anything to report.
    const RobotsDirectives directives = page.robotsDirectives();
    if (directives.statements.empty())
        return {};
    std::vector<Finding> findings;
    // The braced list runs the checks from left to right before the loop starts, and that order is
    // the order of the findings. Its elements are const, so finding is taken as a copy, from which
    // the value can then be moved.
    for (auto finding :
         {conflictFinding(directives, page), metaInBodyFinding(directives, page),
          nofollowFinding(directives, page),
          unavailableAfterFinding(directives, now, configuration.referenceDate.has_value(), page),
          noimageindexFinding(directives, page), ignoredByGoogleFinding(directives, page)}) {
        if (finding)
            findings.push_back(std::move(*finding));
    }
    return findings;
}

} // namespace vantorel
