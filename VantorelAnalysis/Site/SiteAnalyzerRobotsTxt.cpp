// The robots.txt file checks: how each file the crawl asked for was answered
// and, for a parsed file, what in it search engines ignore or misread.

#include <VantorelAnalysis/Evidence/HTTPEvidence.h>
#include <VantorelAnalysis/Site/SiteAnalyzer.h>
#include <VantorelCore/Text/JoinedText.h>
#include <VantorelCore/Text/Numbers.h>
#include <VantorelCore/Text/Trim.h>
#include <VantorelCore/Text/Unicode.h>
#include <VantorelCore/Text/Wording.h>

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <utility>

namespace vantorel {

namespace {

using Text::integerText;

// Google reads the first 500 KiB of a robots.txt file.
constexpr std::int64_t googleSizeLimit = static_cast<std::int64_t>(RobotsTxt::maxBytes);
// The crawler reads at most this much, so a body this large was cut.
constexpr std::int64_t readLimit = RobotsTxtFact::maxFetchBytes;
// RFC 9309 asks crawlers to follow at least five redirects for robots.txt.
constexpr std::int64_t followedRedirects = RobotsTxtFact::maxRedirects;
// Ignored rules and problem lines named in a detail.
constexpr std::size_t listedInDetail = 5;

constexpr char grave = '`';

EvidenceItem item(std::string key, std::string label, EvidenceRole role, EvidenceOrigin origin,
                  EvidenceValue value, std::optional<EvidenceUnit> unit = std::nullopt,
                  EvidenceLimits limits = {}) {
    return EvidenceItem::make(std::move(key), std::move(label), role, origin, std::move(value),
                              unit, limits);
}

// Findings are filed under the URL the file was asked for, even after a redirect. disallowAll
// passes a crawler as the subject; the other callers leave it empty.
Finding finding(IssueCode code, const RobotsTxtFact& fact, std::string detail,
                std::vector<EvidenceItem> evidence, std::string subject = {}) {
    return Finding::make(code, fact.url, std::move(subject), std::move(detail), std::nullopt,
                         FindingEvidence{std::move(evidence)});
}

bool isRedirectStatus(std::int64_t status) {
    return status >= 300 && status <= 399;
}

// A missing redirect list and an empty one both count as no hops.
std::size_t hopCount(const RobotsTxtFact& fact) {
    return fact.redirects ? fact.redirects->size() : 0;
}

// " (line 4)" for a rule or group with a line.
std::string lineSuffix(const std::optional<std::int64_t>& line) {
    return line ? " (line " + integerText(*line) + ")" : std::string();
}

std::string quotedRule(const RobotsTxt::Rule& rule) {
    return grave + rule.text() + grave;
}

// --- Evidence -----------------------------------------------------------------

std::vector<EvidenceRecord> redirectHopRecords(const std::vector<RedirectHop>& hops) {
    std::vector<EvidenceRecord> records;
    records.reserve(hops.size());
    // Positions count from 1, so the first redirect is hop 1.
    for (std::size_t i = 0; i < hops.size(); ++i)
        records.push_back(
            HTTPEvidence::redirectHopRecord(hops[i], static_cast<std::int64_t>(i + 1)));
    return records;
}

// The base evidence on how the request went. It is used as it stands for the other host, forbidden
// and unreachable findings, and robotsTxtRedirectEvidence extends it.
std::vector<EvidenceItem> robotsTxtFactEvidence(const RobotsTxtFact& fact, bool isStartOrigin) {
    // Status 0 stands for a request that got no response.
    const bool answered = fact.statusCode != 0;
    std::vector<EvidenceItem> items;
    items.push_back(item("robots_url", "robots.txt URL", EvidenceRole::observed,
                         EvidenceOrigin::robotsTxt, EvidenceValue::url(fact.url)));
    items.push_back(item("is_start_origin", "File of the scan's start origin",
                         EvidenceRole::reference, EvidenceOrigin::robotsTxt,
                         EvidenceValue::boolean(isStartOrigin)));
    for (auto& response :
         HTTPEvidence::responseItems(fact.statusCode, "HTTP status of robots.txt",
                                     fact.effectiveTransportFailure(), fact.fetchError))
        items.push_back(std::move(response));
    // A redirect takes precedence over the response: if one hop was followed and the next request
    // then got no answer, the final URL is still known from the chain. Only without hops does it
    // matter whether there was a response.
    const EvidenceOrigin finalOrigin = hopCount(fact) > 0 ? EvidenceOrigin::redirectChain
                                       : answered         ? EvidenceOrigin::httpResponse
                                                          : EvidenceOrigin::transport;
    items.push_back(item("final_url", "Where the request ended", EvidenceRole::observed,
                         finalOrigin, EvidenceValue::url(fact.finalURL.value_or(fact.url))));
    // Added even without redirects, then with an empty list, so this item is there for each file.
    items.push_back(item("redirect_chain", "Redirect chain (each hop's URL, status and target)",
                         EvidenceRole::observed, EvidenceOrigin::redirectChain,
                         EvidenceValue::records(fact.redirects ? redirectHopRecords(*fact.redirects)
                                                               : std::vector<EvidenceRecord>{})));
    return items;
}

// Used for the file whose redirects stopped without reaching an answer; adds the hop count to the
// base evidence.
std::vector<EvidenceItem> robotsTxtRedirectEvidence(const RobotsTxtFact& fact, bool isStartOrigin) {
    std::vector<EvidenceItem> items = robotsTxtFactEvidence(fact, isStartOrigin);
    const auto hops = static_cast<std::int64_t>(hopCount(fact));
    items.push_back(item("hop_count", "Redirect responses", EvidenceRole::measured,
                         EvidenceOrigin::redirectChain, EvidenceValue::integer(hops),
                         EvidenceUnit::items));
    // The limit is shown as a threshold only when it was exceeded. A chain of exactly
    // followedRedirects hops gets the count alone.
    if (hops > followedRedirects) {
        items.push_back(item("robots_redirect_limit",
                             "Redirects followed for robots.txt (RFC 9309: at least five)",
                             EvidenceRole::threshold, EvidenceOrigin::configuration,
                             EvidenceValue::integer(followedRedirects), EvidenceUnit::items));
    }
    return items;
}

// tooLarge passes the file's size, which it has already found to be above Google's limit. The
// labels change with how far the file was read, as the counts cover just the bytes that were.
std::vector<EvidenceItem> robotsTxtSizeEvidence(const RobotsTxt& rules, std::int64_t byteCount) {
    // tooLarge makes the same test for its text, and the two must agree. Reaching the limit
    // exactly counts as cut, because a longer body would look no different.
    const bool readToLimit = byteCount >= readLimit;
    std::vector<EvidenceRecord> ignored;
    ignored.reserve(rules.ignoredRules.size());
    for (const auto& rule : rules.ignoredRules) {
        // A rule without a line keeps the field with a null value, so the records all have the
        // same fields.
        ignored.push_back(EvidenceRecord{
            {"line", rule.line ? EvidenceScalar::integer(*rule.line) : EvidenceScalar::null()},
            {"text", EvidenceScalar::text(rule.text())},
        });
    }
    std::vector<EvidenceItem> items;
    // ignoredRuleCount goes along as the full length, because ignoredRules may hold fewer entries
    // than the file has.
    items.push_back(item("ignored_rules",
                         readToLimit ? "Rules Google ignores, in the bytes Vantorel read (later "
                                       "rules weren't read)"
                                     : "Rules Google ignores (past its size limit)",
                         EvidenceRole::observed, EvidenceOrigin::robotsTxt,
                         EvidenceValue::records(std::move(ignored)), std::nullopt,
                         EvidenceLimits{.length = rules.ignoredRuleCount}));
    items.push_back(item("ignored_rule_count", "Ignored rules in the bytes read",
                         EvidenceRole::measured, EvidenceOrigin::robotsTxt,
                         EvidenceValue::integer(rules.ignoredRuleCount), EvidenceUnit::items));
    items.push_back(item("byte_count", readToLimit ? "Size (at least)" : "Size",
                         EvidenceRole::measured, EvidenceOrigin::robotsTxt,
                         EvidenceValue::integer(byteCount), EvidenceUnit::bytes));
    items.push_back(item("read_limit_reached", "Reading stopped at Vantorel's read limit",
                         EvidenceRole::measured, EvidenceOrigin::robotsTxt,
                         EvidenceValue::boolean(readToLimit)));
    items.push_back(item("size_limit", "Google's robots.txt size limit", EvidenceRole::threshold,
                         EvidenceOrigin::configuration, EvidenceValue::integer(googleSizeLimit),
                         EvidenceUnit::bytes));
    items.push_back(item("read_limit", "Bytes Vantorel reads", EvidenceRole::threshold,
                         EvidenceOrigin::configuration, EvidenceValue::integer(readLimit),
                         EvidenceUnit::bytes));
    return items;
}

// Takes the crawler, group and rule that disallowAll also puts in its text, so evidence and detail
// can't name different rules.
std::vector<EvidenceItem> disallowAllEvidence(SearchCrawler crawler, const std::string& group,
                                              const RobotsTxt::Rule& rule) {
    auto observed = [](std::string key, std::string label, EvidenceValue value) {
        return item(std::move(key), std::move(label), EvidenceRole::observed,
                    EvidenceOrigin::robotsTxt, std::move(value));
    };
    std::vector<EvidenceItem> items;
    items.push_back(
        observed("crawler", "Crawler", EvidenceValue::text(std::string(rawValue(crawler)))));
    items.push_back(observed("group", "User-agent group it follows", EvidenceValue::text(group)));
    items.push_back(observed("rule_text", "Rule", EvidenceValue::text(rule.text())));
    // Left out when unknown, unlike in the record lists, where a missing line becomes a null
    // field.
    if (rule.line)
        items.push_back(observed("line", "Line", EvidenceValue::integer(*rule.line)));
    return items;
}

std::string joined(const std::vector<std::string>& entries, std::string_view separator) {
    return joinedText(entries, separator);
}

std::string joinedAgents(const RobotsTxt::Group& group) {
    return joined(group.agents, ", ");
}

// Lists the groups that crawlDelay describes, with the same test for a delay, and adds the delay
// Bingbot would use.
std::vector<EvidenceItem> crawlDelayEvidence(const RobotsTxt& rules) {
    std::vector<EvidenceRecord> delays;
    for (const auto& group : rules.groups) {
        if (!group.crawlDelay)
            continue;
        // A group can name several agents. They are joined into one text, so a group gives one
        // record however many agents share its delay.
        delays.push_back(EvidenceRecord{
            {"value", EvidenceScalar::text(*group.crawlDelay)},
            {"user_agents", EvidenceScalar::text(joinedAgents(group))},
            {"group_line",
             group.line ? EvidenceScalar::integer(*group.line) : EvidenceScalar::null()},
        });
    }
    std::vector<EvidenceItem> items;
    items.push_back(item("crawl_delays", "Crawl-delay lines (per group)", EvidenceRole::observed,
                         EvidenceOrigin::robotsTxt, EvidenceValue::records(std::move(delays))));
    // Both Bingbot items are missing if no group with a delay applies to it. The group's token is
    // recorded beside the value, because it may be a general group and not one that names Bingbot.
    if (const auto bing = rules.bingCrawlDelay()) {
        items.push_back(item("bingbot_delay", "Crawl-delay Bingbot uses", EvidenceRole::observed,
                             EvidenceOrigin::robotsTxt, EvidenceValue::text(bing->value)));
        items.push_back(item("bingbot_delay_group", "Group Bingbot takes it from",
                             EvidenceRole::observed, EvidenceOrigin::robotsTxt,
                             EvidenceValue::text(bing->token)));
    }
    return items;
}

// Passes on all stored problem lines, while the detail of invalidLines stops at listedInDetail.
// problemCount is the full number and may exceed what is stored.
std::vector<EvidenceItem> lineProblemEvidence(const RobotsTxt& rules) {
    std::vector<EvidenceRecord> problems;
    problems.reserve(rules.problems.size());
    for (const auto& problem : rules.problems) {
        problems.push_back(EvidenceRecord{
            {"line", EvidenceScalar::integer(problem.line)},
            {"kind", EvidenceScalar::text(std::string(rawValue(problem.kind)))},
            {"text", EvidenceScalar::text(problem.text)},
        });
    }
    std::vector<EvidenceItem> items;
    items.push_back(item("problems", "Lines search engines ignore or misread",
                         EvidenceRole::observed, EvidenceOrigin::robotsTxt,
                         EvidenceValue::records(std::move(problems)), std::nullopt,
                         EvidenceLimits{.length = rules.problemCount}));
    items.push_back(item("problem_count", "Problem lines", EvidenceRole::measured,
                         EvidenceOrigin::robotsTxt, EvidenceValue::integer(rules.problemCount),
                         EvidenceUnit::items));
    return items;
}

// --- Texts ----------------------------------------------------------------------

// "HTTP 503", else the recorded error, else "no response".
std::string statusText(const RobotsTxtFact& fact) {
    if (fact.statusCode != 0)
        return "HTTP " + integerText(fact.statusCode);
    return fact.fetchError.value_or("no response");
}

// An error text is a sentence of its own; its period is not doubled.
std::string withPeriod(std::string text) {
    return text.ends_with('.') ? text : text + ".";
}

std::string crawlDelayDescription(const RobotsTxt::Group& group) {
    std::string text =
        "Crawl-delay: " + group.crawlDelay.value_or("") + " in User-agent: " + joinedAgents(group);
    if (group.line)
        text += " (group at line " + integerText(*group.line) + ")";
    return text;
}

// The field of an unknown line: its text up to the first ":", trimmed of
// spaces and tabs and lower-cased.
std::string fieldName(std::string_view text) {
    // Without a colon, find returns npos and substr takes the whole text, so a line that is just
    // "Noindex" still gives "noindex". "NoIndex : /a" gives the same, as the space before the
    // colon is trimmed.
    return Text::lowercased(Text::trimSpacesAndTabs(text.substr(0, text.find(':'))));
}

// Returns views of string literals, so the result stays valid after the problem is gone.
std::string_view explanation(const RobotsTxt::LineProblem& problem) {
    using Kind = RobotsTxt::LineProblem::Kind;
    switch (problem.kind) {
    case Kind::unknownDirective:
        // A noindex line is an unknown field like others, but it gets its own text: the reader
        // meant something by it that has to be expressed elsewhere.
        return fieldName(problem.text) == "noindex"
                   ? "Google doesn't support noindex in robots.txt; use a robots meta tag or "
                     "X-Robots-Tag"
                   : "not a field Google or Bing documents; ignored";
    case Kind::malformed:
        return "not field: value; ignored";
    case Kind::ruleOutsideGroup:
        return "before any User-agent line, so it belongs to no group; ignored";
    case Kind::invalidPath:
        return "the path doesn't start with / or *, so it matches no URL";
    case Kind::invalidSitemap:
        return "not a full URL with http:// or https://";
    case Kind::invalidUserAgent:
        return "no crawler name; ignored";
    }
    // Reached only by a value outside the listed kinds; the brackets in the detail would then be
    // empty.
    return {};
}

// The entries, then the rest separator and "N more" for the `total` beyond
// them (the file's count, of which only the first are stored).
std::string listWithRest(const std::vector<std::string>& listed, std::int64_t total,
                         std::string_view separator, std::string_view restSeparator) {
    std::string text = joined(listed, separator);
    const auto shown = static_cast<std::int64_t>(listed.size());
    // The rest is counted from the file's total and not from the stored list. With 5 entries
    // listed and a total of 12 the text ends in "7 more"; with a total of 5 nothing is added.
    if (total > shown)
        text += std::string(restSeparator) + integerText(total - shown) + " more";
    return text;
}

// --- The parsed file --------------------------------------------------------------

std::optional<Finding> tooLarge(const RobotsTxt& rules, const RobotsTxtFact& fact) {
    // An unknown size gives no finding, and neither does a file of exactly the limit, since
    // nothing in it would be cut off.
    if (!rules.byteCount || *rules.byteCount <= googleSizeLimit)
        return std::nullopt;
    const std::int64_t bytes = *rules.byteCount;
    const bool readToLimit = bytes >= readLimit;
    // "At least" marks a size that is just the amount read. The rest of the file was not seen, so
    // its true size is unknown.
    std::string detail = (readToLimit ? "At least " : "") + integerText(bytes) + " bytes" +
                         "; Google ignores everything after the first " +
                         integerText(googleSizeLimit) + " bytes (500 KiB).";
    // A file can be too large without losing a rule, for example if comments fill the end. The
    // size is then reported without a list.
    if (rules.ignoredRuleCount > 0) {
        std::vector<std::string> listed;
        // Bounded by the stored rules as well as by listedInDetail, because ignoredRuleCount may
        // be larger than the vector and must not be used as its length.
        const std::size_t count = std::min(listedInDetail, rules.ignoredRules.size());
        for (std::size_t i = 0; i < count; ++i) {
            const auto& rule = rules.ignoredRules[i];
            listed.push_back(quotedRule(rule) + lineSuffix(rule.line));
        }
        detail +=
            " Ignored rules: " + listWithRest(listed, rules.ignoredRuleCount, ", ", " and ") + ".";
    }
    if (readToLimit) {
        detail += " Vantorel read only the first " + integerText(readLimit) +
                  " bytes, so rules past that weren't listed.";
    }
    return finding(IssueCode::robotsTxtTooLarge, fact, std::move(detail),
                   robotsTxtSizeEvidence(rules, bytes));
}

// Checks the search crawlers one by one, as each may follow a different group. If two crawlers
// follow the same blocking group, each gets a finding of its own.
std::vector<Finding> disallowAll(const RobotsTxt& rules, const RobotsTxtFact& fact) {
    std::vector<Finding> findings;
    for (const SearchCrawler crawler : allCases<SearchCrawler>()) {
        const auto found = rules.disallowEverythingRule(crawler);
        if (!found)
            continue;
        std::string detail = std::string(displayName(crawler)) +
                             " follows the User-agent: " + found->group + " group, which has " +
                             quotedRule(found->rule) + lineSuffix(found->rule.line) +
                             " and no Allow rule, so it may not crawl any URL on this origin.";
        // The crawler is the finding's subject. Without it, the findings for two crawlers would
        // share both code and URL.
        findings.push_back(finding(IssueCode::robotsDisallowAll, fact, std::move(detail),
                                   disallowAllEvidence(crawler, found->group, found->rule),
                                   std::string(rawValue(crawler))));
    }
    return findings;
}

// Gathers all groups with a delay into one finding for the file, then says which of them matters
// to Bingbot.
std::optional<Finding> crawlDelay(const RobotsTxt& rules, const RobotsTxtFact& fact) {
    std::vector<std::string> descriptions;
    for (const auto& group : rules.groups) {
        if (group.crawlDelay)
            descriptions.push_back(crawlDelayDescription(group));
    }
    if (descriptions.empty())
        return std::nullopt;
    // Empty when the delays stand in groups that don't apply to Bingbot. The finding is still made
    // then, with a sentence saying so.
    const auto bing = rules.bingCrawlDelay();
    const std::string bingPart = bing ? "Bingbot uses Crawl-delay: " + bing->value +
                                            " from the User-agent: " + bing->token + " group."
                                      : "None of these groups applies to Bingbot.";
    return finding(IssueCode::robotsCrawlDelay, fact,
                   joined(descriptions, "; ") + ". " + bingPart + " Google ignores Crawl-delay.",
                   crawlDelayEvidence(rules));
}

// Makes one finding for the file, however many lines are wrong, and gives the reason for each line
// it names.
std::optional<Finding> invalidLines(const RobotsTxt& rules, const RobotsTxtFact& fact) {
    // Tests the full count and not the stored list, so the count in the text and the decision to
    // report rest on the same number.
    if (rules.problemCount <= 0)
        return std::nullopt;
    std::vector<std::string> listed;
    const std::size_t count = std::min(listedInDetail, rules.problems.size());
    for (std::size_t i = 0; i < count; ++i) {
        const auto& problem = rules.problems[i];
        listed.push_back("line " + integerText(problem.line) + ": " + grave + problem.text + grave +
                         " (" + std::string(explanation(problem)) + ")");
    }
    // The rest separator has its own semicolon, because the entries may contain commas: 8 problem
    // lines give five entries and then "; and 3 more".
    std::string detail = Text::countedText(rules.problemCount, "line", "lines") + ": " +
                         listWithRest(listed, rules.problemCount, "; ", "; and ") + ".";
    return finding(IssueCode::robotsTxtInvalidLines, fact, std::move(detail),
                   lineProblemEvidence(rules));
}

// Runs the checks that need parsed rules. They are independent of one another, so a file can get
// several findings; their order here is the order in the result.
std::vector<Finding> checkRobotsTxtRules(const RobotsTxt& rules, const RobotsTxtFact& fact) {
    std::vector<Finding> findings;
    if (auto found = tooLarge(rules, fact))
        findings.push_back(std::move(*found));
    for (auto& found : disallowAll(rules, fact))
        findings.push_back(std::move(found));
    if (auto found = crawlDelay(rules, fact))
        findings.push_back(std::move(*found));
    // Tests the sitemaps the parser collected. The finding is made without evidence, since a
    // missing line leaves nothing to show.
    if (rules.sitemaps.empty()) {
        findings.push_back(
            Finding::make(IssueCode::robotsTxtNoSitemap, fact.url, "", "No Sitemap: line."));
    }
    if (auto found = invalidLines(rules, fact))
        findings.push_back(std::move(*found));
    return findings;
}

// Lower-cased hosts; a host missing on one side only differs.
bool hostsDiffer(const URL& a, const URL& b) {
    if (a.host().has_value() != b.host().has_value())
        return true;
    return a.host() && Text::asciiLowercased(*a.host()) != Text::asciiLowercased(*b.host());
}

} // namespace

// Two separate parts: first whether the file was found on another host, then what the outcome
// means. A file that redirected to another host and was parsed there can therefore get findings
// from both.
std::vector<Finding> SiteAnalyzer::checkRobotsTxtFact(const RobotsTxtFact& fact,
                                                      bool isStartOrigin) const {
    std::vector<Finding> findings;
    // A chain that stopped on a 3xx reached no file, so there are no rules at its last URL to
    // speak of. That case is left to the redirect finding below.
    if (fact.finalURL && !isRedirectStatus(fact.statusCode)) {
        const auto requested = URL::parseLenient(fact.url);
        const auto ended = URL::parseLenient(*fact.finalURL);
        // If either URL can't be parsed the hosts can't be compared, and no finding is made.
        if (requested && ended && hostsDiffer(*requested, *ended)) {
            // The requested URL can lack a host here, because hostsDiffer also reports a host
            // present on one side only. The full URL then stands in for it.
            const std::string& host = requested->host() ? *requested->host() : fact.url;
            findings.push_back(finding(IssueCode::robotsTxtRedirectsToOtherHost, fact,
                                       "Redirects to " + *fact.finalURL +
                                           "; crawlers apply the rules found there to " + host +
                                           ".",
                                       robotsTxtFactEvidence(fact, isStartOrigin)));
        }
    }

    switch (fact.outcome) {
    case RobotsTxtFact::Outcome::parsed:
        // The outcome alone doesn't guarantee that rules are there, so they are tested before
        // being dereferenced.
        if (fact.rules) {
            for (auto& found : checkRobotsTxtRules(*fact.rules, fact))
                findings.push_back(std::move(found));
        }
        break;
    case RobotsTxtFact::Outcome::unavailable:
        // Needs both a 3xx as the last status and a recorded list, since the list's length is read
        // below. A status that fits neither branch, such as 404, gives no finding: the site simply
        // has no robots.txt file.
        if (isRedirectStatus(fact.statusCode) && fact.redirects) {
            const auto hops = static_cast<std::int64_t>(fact.redirects->size());
            std::string detail = "Stopped after " +
                                 Text::countedText(hops, "redirect", "redirects") + " at " +
                                 fact.finalURL.value_or(fact.url) + " without reaching a file";
            // The error text, if recorded, explains why the chain stopped and goes in brackets
            // before the sentence ends.
            if (fact.fetchError)
                detail += " (" + *fact.fetchError + ")";
            detail += ". Google treats this as no robots.txt, so all crawling is allowed.";
            findings.push_back(finding(IssueCode::robotsTxtTooManyRedirects, fact,
                                       std::move(detail),
                                       robotsTxtRedirectEvidence(fact, isStartOrigin)));
        } else if (fact.statusCode == 401 || fact.statusCode == 403) {
            // These two statuses are singled out because a file may well exist behind them, with
            // rules its owner expects to apply.
            findings.push_back(finding(
                IssueCode::robotsTxtForbidden, fact,
                "HTTP " + integerText(fact.statusCode) +
                    ". Google treats this as no robots.txt, so every URL may be crawled and the "
                    "rules in the file aren't applied.",
                robotsTxtFactEvidence(fact, isStartOrigin)));
        }
        break;
    case RobotsTxtFact::Outcome::unreachable:
        // Covers both an error status and a request without a response; statusText gives "HTTP
        // 503" for the one and the error text for the other. The last sentence depends on
        // isStartOrigin: the start origin's file stops the whole crawl, another origin's file just
        // keeps that origin from being fetched.
        findings.push_back(finding(
            IssueCode::robotsTxtUnreachable, fact,
            withPeriod(statusText(fact)) +
                " Google stops crawling the site for 12 hours while it retries, then uses its "
                "last good copy for up to 30 days. " +
                (isStartOrigin ? "Vantorel stopped the crawl, as search engines would."
                               : "Vantorel didn't fetch URLs on this origin, as search engines "
                                 "wouldn't."),
            robotsTxtFactEvidence(fact, isStartOrigin)));
        break;
    }
    return findings;
}

} // namespace vantorel
