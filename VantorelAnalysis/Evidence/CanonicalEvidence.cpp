/*
 * Builds the evidence for findings about a page's canonical: where it is declared, which tags are
 * ignored, which statements say noindex, and how the target answers. The two origin functions
 * decide whether an item is credited to the HTTP header or to the HTML, and the declaration,
 * pagination and target items depend on them. The target functions start from one shared canonical
 * item and add the status, the redirects or the robots.txt verdicts. Page snapshots and crawl
 * facts are only read, so the functions can be called in any order.
 */
#include <VantorelAnalysis/Evidence/CanonicalEvidence.h>
#include <VantorelAnalysis/Evidence/HTMLOrigin.h>
#include <VantorelAnalysis/Evidence/RobotsStatementEvidence.h>
#include <VantorelAnalysis/Evidence/RobotsVerdictEvidence.h>
#include <VantorelCore/Site/HreflangValue.h>
#include <VantorelCore/Text/JoinedText.h>
#include <VantorelCore/Text/Trim.h>

#include <algorithm>
#include <utility>

namespace vantorel {

namespace {

// Hrefs are shown as written, but never with a user name or password in them.
std::string shownHref(std::string_view href) {
    return HreflangValue::removingCredentialsKeepingText(href);
}

// Whether an href points at the target. A relative href such as "/b" is resolved against the page
// first; one that can't be resolved is compared as written. The match is exact, so the target must
// be spelled the way absoluteURL spells its results.
bool names(std::string_view href, std::string_view target, const PageSnapshot& page) {
    if (const auto resolved = page.absoluteURL(href))
        return *resolved == target;
    return href == target;
}

EvidenceScalar optionalText(const std::optional<std::string>& text) {
    return text ? EvidenceScalar::text(*text) : EvidenceScalar::null();
}

} // namespace

namespace CanonicalEvidence {

EvidenceOrigin origin(const std::vector<Declaration>& declarations, const PageSnapshot& page) {
    // all_of is true for an empty list, so the emptiness test comes first; without it, a canonical
    // with no known declaration would be credited to the HTTP header. A canonical declared in both
    // places counts as HTML.
    const bool onlyHeaders =
        !declarations.empty() &&
        std::all_of(declarations.begin(), declarations.end(),
                    [](Declaration declaration) { return declaration == Declaration::linkHeader; });
    return onlyHeaders ? EvidenceOrigin::httpHeader : htmlOrigin(page);
}

// Finds out for itself where the target is declared, for callers that have only the target URL,
// then leaves the choice to the overload above. A target named by a header alone gives the header
// origin; one named by a tag, by both or by neither gives the HTML origin.
EvidenceOrigin origin(std::string_view target, const PageSnapshot& page) {
    std::vector<Declaration> declarations;
    const auto elementHrefs = page.canonicalElementHrefs();
    if (std::any_of(elementHrefs.begin(), elementHrefs.end(),
                    [&](const std::string& href) { return names(href, target, page); }))
        declarations.push_back(Declaration::linkElement);
    const auto headers = page.canonicalLinkHeaders();
    if (std::any_of(headers.begin(), headers.end(), [&](const std::string& value) {
            const auto trimmed = Text::trimWhitespaceAndNewlines(value);
            // A blank header value is skipped, because an empty reference resolves to its base
            // under URL rules and could then pass for a canonical that points at the page itself.
            return !trimmed.empty() && names(trimmed, target, page);
        }))
        declarations.push_back(Declaration::linkHeader);
    return origin(declarations, page);
}

// Gives no value rather than an empty list when no tag was ignored, so an item with zero records
// is never built.
std::optional<std::vector<EvidenceItem>> missingItems(const std::vector<CanonicalLink>& links,
                                                      const PageSnapshot& page) {
    std::vector<EvidenceRecord> records;
    for (const auto& link : links) {
        // A tag can be honored by its place and attributes and still have a blank href; it names
        // no target, so it is listed too.
        if (!link.isHonored() || Text::trimWhitespaceAndNewlines(link.href).empty())
            records.push_back(ignoredCanonicalRecord(link));
    }
    if (records.empty())
        return std::nullopt;
    return std::vector<EvidenceItem>{EvidenceItem::make(
        "ignored_canonicals", "Canonical tags search engines ignore", EvidenceRole::observed,
        htmlOrigin(page), EvidenceValue::records(std::move(records)))};
}

// The count is the caller's and is recorded as given; the page is used only for the origin.
std::vector<EvidenceItem> duplicateTagItems(std::string_view href, std::int64_t count,
                                            const PageSnapshot& page) {
    const EvidenceOrigin o = htmlOrigin(page);
    return {
        EvidenceItem::make("canonical_href", "Canonical tag (as written)", EvidenceRole::observed,
                           o, EvidenceValue::text(shownHref(href))),
        EvidenceItem::make("tag_count", "Canonical tags", EvidenceRole::measured, o,
                           EvidenceValue::integer(count), EvidenceUnit::items),
    };
}

// Each list carries its own origin, so the two sides of the conflict stay apart in the evidence.
// Targets are listed in the caller's order.
std::vector<EvidenceItem> headerConflictItems(const std::vector<std::string>& headerTargets,
                                              const std::vector<std::string>& htmlTargets,
                                              const PageSnapshot& page) {
    return {
        EvidenceItem::make("header_canonicals", "Canonical Link header targets",
                           EvidenceRole::observed, EvidenceOrigin::httpHeader,
                           EvidenceValue::textList(headerTargets)),
        EvidenceItem::make("html_canonicals", "Canonical tag targets", EvidenceRole::observed,
                           htmlOrigin(page), EvidenceValue::textList(htmlTargets)),
    };
}

std::vector<EvidenceItem> declarationItems(std::string_view href,
                                           const std::optional<std::string>& target,
                                           const std::vector<Declaration>& declarations,
                                           const PageSnapshot& page) {
    // One origin serves both the href item and the "Declared in" item. The resolved target below
    // is credited to the URL instead, since it is worked out and not read from the page.
    const EvidenceOrigin d = origin(declarations, page);
    std::vector<EvidenceItem> items;
    items.push_back(EvidenceItem::make("canonical_href", "Canonical (as written)",
                                       EvidenceRole::observed, d,
                                       EvidenceValue::text(shownHref(href))));
    // An href that gave no target leaves this item out, so the result has two items instead of
    // three.
    if (target) {
        items.push_back(EvidenceItem::make("canonical_target", "Resolves to",
                                           EvidenceRole::measured, EvidenceOrigin::url,
                                           EvidenceValue::url(*target)));
    }
    std::vector<std::string> declared;
    declared.reserve(declarations.size());
    for (const Declaration declaration : declarations)
        declared.emplace_back(rawValue(declaration));
    items.push_back(EvidenceItem::make("canonical_origin", "Declared in", EvidenceRole::observed, d,
                                       EvidenceValue::textList(std::move(declared))));
    return items;
}

std::vector<EvidenceItem>
ignoredAttributeItems(const std::vector<std::string>& names,
                      const std::optional<std::map<std::string, std::string>>& values,
                      const PageSnapshot& page) {
    std::vector<EvidenceRecord> records;
    records.reserve(names.size());
    for (const auto& name : names) {
        // The value stays null when no values were given at all or when this name is missing from
        // them; an attribute that is present but empty gives an empty text instead.
        EvidenceScalar value = EvidenceScalar::null();
        if (values) {
            if (const auto found = values->find(name); found != values->end())
                value = EvidenceScalar::text(found->second);
        }
        records.push_back({{"name", EvidenceScalar::text(name)}, {"value", std::move(value)}});
    }
    return {EvidenceItem::make("ignored_attributes", "Attributes that make Google ignore the tag",
                               EvidenceRole::observed, htmlOrigin(page),
                               EvidenceValue::records(std::move(records)))};
}

// The target's origin is looked up in the page's own tags and headers, while the page number is
// credited to the URL it was read from.
std::vector<EvidenceItem> paginationItems(std::string_view target, std::int64_t pageNumber,
                                          const PageSnapshot& page) {
    return {
        EvidenceItem::make("canonical_target", "Canonical", EvidenceRole::observed,
                           origin(target, page), EvidenceValue::url(std::string(target))),
        EvidenceItem::make("page_number", "Page number in this URL", EvidenceRole::measured,
                           EvidenceOrigin::url, EvidenceValue::integer(pageNumber)),
    };
}

// Gives one reason per tag, the first that applies: a tag in the body with ignored attributes gets
// "outside_head", and its attributes are still listed in their own field. "empty_href" is what
// remains when neither other reason holds, so pass only tags that are ignored or blank, as
// missingItems does.
EvidenceRecord ignoredCanonicalRecord(const CanonicalLink& link) {
    std::string reason = "empty_href";
    if (link.inBody)
        reason = "outside_head";
    else if (!link.ignoredAttributes.empty())
        reason = "ignored_attributes";
    return EvidenceRecord{
        {"href", EvidenceScalar::text(shownHref(link.href))},
        {"reason", EvidenceScalar::text(std::move(reason))},
        {"ignored_attributes", EvidenceScalar::text(joinedText(link.ignoredAttributes, ", "))},
    };
}

std::vector<RobotsStatement> noindexStatements(const RobotsDirectives& directives) {
    std::vector<RobotsStatement> statements;
    for (const auto& statement : directives.statements) {
        // "none" stands for noindex and nofollow together, so it counts as well. A statement that
        // addresses no search crawler is dropped, even if it says noindex.
        if ((statement.hasDirective("noindex") || statement.hasDirective("none")) &&
            !statement.searchCrawlers().empty())
            statements.push_back(statement);
    }
    return statements;
}

EvidenceRecord noindexStatementRecord(const RobotsStatement& statement, EvidenceOrigin origin) {
    // These records always say where the tag stood.
    return evidenceRecord(statement, origin, true);
}

// Looks in the page's own directives first and turns to the served ones only when those hold no
// noindex. The base origin changes together with the statements, so records from the served
// directives are credited to the raw HTML.
NoindexStatementRecords noindexStatementRecords(const PageSnapshot& page) {
    std::vector<RobotsStatement> statements = noindexStatements(page.robotsDirectives());
    EvidenceOrigin base = htmlOrigin(page);
    if (statements.empty()) {
        statements = noindexStatements(page.servedRobotsDirectives());
        base = EvidenceOrigin::rawHTML;
    }
    NoindexStatementRecords result;
    result.records.reserve(statements.size());
    for (const auto& statement : statements)
        result.records.push_back(noindexStatementRecord(statement, base));
    // Must follow the fallback above, so that the overall origin comes from the same statements
    // and base as the records.
    result.origin = evidenceOrigin(statements, base);
    return result;
}

// Builds one record, for the crawler named by productToken. There is no value when the URL doesn't
// parse, when no robots.txt fact covers it, or when a parsed fact carries no rules.
std::optional<EvidenceRecord> robotsVerdictRecords(std::string_view url, const CrawlFacts& facts) {
    const auto parsed = URL::parseLenient(url);
    if (!parsed)
        return std::nullopt;
    const RobotsTxtFact* fact = facts.robotsTxtFact(*parsed);
    if (!fact)
        return std::nullopt;
    // Starts as "allowed, no rule" with every key present, so each early return below gives a
    // record of the same shape and the branches only overwrite what differs.
    EvidenceRecord record{
        {"crawler", EvidenceScalar::text(std::string(RobotsTxt::productToken))},
        {"allowed", EvidenceScalar::boolean(true)},
        {"rule", EvidenceScalar::null()},
        {"line", EvidenceScalar::null()},
        {"group", EvidenceScalar::null()},
        {"robots_url", EvidenceScalar::text(fact->url)},
        {"unreachable", EvidenceScalar::boolean(false)},
    };
    // An unavailable robots.txt restricts nothing, so the starting record stands. An unreachable
    // one counts as blocking everything, and the extra flag tells this apart from a block by a
    // rule.
    switch (fact->outcome) {
    case RobotsTxtFact::Outcome::unavailable:
        return record;
    case RobotsTxtFact::Outcome::unreachable:
        record["allowed"] = EvidenceScalar::boolean(false);
        record["unreachable"] = EvidenceScalar::boolean(true);
        return record;
    case RobotsTxtFact::Outcome::parsed:
        break;
    }
    if (!fact->rules)
        return std::nullopt;
    const auto verdict = fact->rules->verdict(
        *parsed, std::vector<std::string>{std::string(RobotsTxt::productToken)});
    record["allowed"] = EvidenceScalar::boolean(verdict.allowed);
    // When no rule decided the verdict, rule and line both stay null; a rule without a line number
    // leaves only the line null.
    if (verdict.rule) {
        record["rule"] = EvidenceScalar::text(verdict.rule->text());
        if (verdict.rule->line)
            record["line"] = EvidenceScalar::integer(*verdict.rule->line);
    }
    record["group"] = optionalText(verdict.group);
    return record;
}

// The page here is the one that declares the canonical, not the target's snapshot, because the
// origin is searched for in its tags and headers.
EvidenceItem targetItem(const std::string& target, const PageSnapshot& page) {
    return EvidenceItem::make("canonical_target", "Canonical", EvidenceRole::observed,
                              origin(target, page), EvidenceValue::url(target));
}

std::vector<EvidenceItem> targetErrorItems(const std::string& target,
                                           const PageSnapshot& targetPage,
                                           const PageSnapshot& page) {
    std::vector<EvidenceItem> items{targetItem(target, page)};
    // A status code of 0 means no HTTP response arrived. A target that answered 404 gets a status
    // item; one that never answered gets the fetch error, or "no response" when none was recorded.
    if (targetPage.statusCode != 0) {
        items.push_back(EvidenceItem::make("target_status_code", "Canonical's HTTP status",
                                           EvidenceRole::observed, EvidenceOrigin::httpResponse,
                                           EvidenceValue::integer(targetPage.statusCode)));
    } else {
        items.push_back(
            EvidenceItem::make("target_fetch_error", "Why the canonical didn't load",
                               EvidenceRole::observed, EvidenceOrigin::transport,
                               EvidenceValue::text(targetPage.fetchError.value_or("no response"))));
    }
    return items;
}

std::vector<EvidenceItem> targetRedirectItems(const std::string& target,
                                              const PageSnapshot& targetPage,
                                              const PageSnapshot& page) {
    // "hop" and "location" (the Location each hop recorded) rather than the
    // chain records' worked-out targets.
    std::vector<EvidenceRecord> hops;
    const auto resolved = targetPage.resolvedRedirectHops();
    for (std::size_t i = 0; i < resolved.size(); ++i) {
        // Resolved and recorded hops are paired by position. With three resolved hops and two
        // recorded ones, the third gets a null location, and the bounds check keeps the lookup
        // inside the recorded list.
        const auto* recorded = i < targetPage.redirects.size() ? &targetPage.redirects[i] : nullptr;
        hops.push_back({
            {"hop", EvidenceScalar::integer(resolved[i].index)},
            {"url", EvidenceScalar::text(resolved[i].url)},
            {"status_code", EvidenceScalar::integer(resolved[i].statusCode)},
            {"location", recorded ? optionalText(recorded->target) : EvidenceScalar::null()},
        });
    }
    // The final URL and status come from the target's snapshot, so they describe where the chain
    // ended and not any single hop.
    return {
        targetItem(target, page),
        EvidenceItem::make("target_redirect_chain", "Canonical's redirects", EvidenceRole::observed,
                           EvidenceOrigin::redirectChain, EvidenceValue::records(std::move(hops))),
        EvidenceItem::make("target_final_url", "Where the redirects ended", EvidenceRole::observed,
                           EvidenceOrigin::redirectChain, EvidenceValue::url(targetPage.finalURL)),
        EvidenceItem::make("target_status_code", "Final HTTP status", EvidenceRole::observed,
                           EvidenceOrigin::httpResponse,
                           EvidenceValue::integer(targetPage.statusCode)),
    };
}

std::vector<EvidenceItem> targetBlockedItems(const std::string& target, const PageSnapshot& page,
                                             const CrawlFacts& facts) {
    // The qualified name selects the function of the outer namespace, which takes the facts first
    // and returns a list of records, not the one above that builds a single record.
    return {
        targetItem(target, page),
        EvidenceItem::make(
            "robots_verdicts", "robots.txt verdicts for the canonical", EvidenceRole::observed,
            EvidenceOrigin::robotsTxt,
            EvidenceValue::records(vantorel::robotsVerdictRecords(facts, target, true))),
    };
}

} // namespace CanonicalEvidence

// Uses the same seven keys as the single record built in CanonicalEvidence, so both kinds can be
// read alike; a key added to one belongs in the other too. The line needs both a rule and a line
// number on that rule, and is null if either is absent.
EvidenceRecord evidenceRecord(const RobotsVerdict& verdict) {
    return EvidenceRecord{
        {"crawler", EvidenceScalar::text(std::string(rawValue(verdict.crawler)))},
        {"allowed", EvidenceScalar::boolean(verdict.allowed)},
        {"rule",
         verdict.rule ? EvidenceScalar::text(verdict.rule->text()) : EvidenceScalar::null()},
        {"line", verdict.rule && verdict.rule->line ? EvidenceScalar::integer(*verdict.rule->line)
                                                    : EvidenceScalar::null()},
        {"group", optionalText(verdict.group)},
        {"robots_url", EvidenceScalar::text(verdict.robotsURL)},
        {"unreachable", EvidenceScalar::boolean(verdict.unreachable)},
    };
}

} // namespace vantorel
