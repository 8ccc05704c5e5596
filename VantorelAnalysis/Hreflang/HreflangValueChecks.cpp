/*
 * Checks the hreflang alternates of one page and turns each problem into a Finding with its
 * evidence. checkHreflangValues runs five checks in a fixed order and returns their findings as
 * one list. The first two judge alternates one by one and share a set of keys that stops repeats.
 * The next two collect (key, item) pairs, one keyed by value and one by resolved URL, and let
 * groupedDistinctPairs merge them; the last asks whether x-default is absent. The functions after
 * the anonymous namespace build wording, groups and evidence, and keep no state between calls.
 */
#include <VantorelAnalysis/Evidence/HTMLOrigin.h>
#include <VantorelAnalysis/Evidence/HreflangProblemEvidence.h>
#include <VantorelAnalysis/Hreflang/HreflangValueChecks.h>
#include <VantorelCore/HTTPFacts/RedirectStop.h>
#include <VantorelCore/Page/HreflangTargets.h>
#include <VantorelCore/Site/HreflangValue.h>
#include <VantorelCore/Text/Graphemes.h>
#include <VantorelCore/Text/JoinedText.h>
#include <VantorelCore/Text/Numbers.h>
#include <VantorelCore/Text/SplitText.h>
#include <VantorelCore/Text/Unicode.h>
#include <VantorelCore/Text/Wording.h>

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace vantorel {

namespace {

// Completes the sentence about an href in checkHrefs, and gives hreflangProblemSummary its wording
// for the kinds it doesn't phrase itself. The switch has no default, so a compiler can warn when a
// new enumerator lacks a phrase.
std::string_view hrefPhrase(HreflangProblem problem) {
    switch (problem) {
    case HreflangProblem::syntax:
        return "is not language[-script][-region]";
    case HreflangProblem::languageNotISO6391:
        return "has a language that is not an ISO 639-1 code";
    case HreflangProblem::scriptNotISO15924:
        return "has a script that is not an ISO 15924 code";
    case HreflangProblem::regionNotISO31661:
        return "has a region that is not an assigned ISO 3166-1 alpha-2 code";
    case HreflangProblem::regionNumeric:
        return "has a numeric region";
    case HreflangProblem::hrefEmpty:
        return "is empty";
    case HreflangProblem::hrefNotFullyQualified:
        return "is not a fully-qualified URL (with http:// or https://)";
    case HreflangProblem::hrefUnsupportedScheme:
        return "is not an http or https URL";
    case HreflangProblem::hrefUnresolvable:
        return "is not a valid URL";
    }
    return {};
}

// A page without a truncated list counts as not truncated; the test also has to come before the
// dereference.
bool hasTruncation(const PageSnapshot& page, Truncation kind) {
    return page.truncated && std::ranges::find(*page.truncated, kind) != page.truncated->end();
}

// Compares in lower case, so X-Default counts as x-default too.
bool isXDefault(std::string_view value) {
    return Text::lowercased(value) == "x-default";
}

// Well-formed values whose codes are not registered.
void checkValueCodes(const PageSnapshot& page, EvidenceOrigin origin,
                     std::unordered_set<std::string>& reported, std::vector<Finding>& findings) {
    for (const auto& alternate : page.hreflang) {
        if (!HreflangValue::isWellFormed(alternate.lang))
            continue; // the page analyzer's own check reports malformed values
        const auto problems = HreflangValue::problems(alternate.lang);
        // The set is touched only once a problem is known, because empty() is tested first. Keys
        // are the values as written: en-XX twice gives one finding, while en-XX and en-xx, if both
        // have problems, give two.
        if (problems.empty() || !reported.insert(alternate.lang).second)
            continue;
        findings.push_back(Finding::make(
            IssueCode::hreflangInvalid, page.url, alternate.lang,
            "\"" + alternate.lang + "\" is not a supported hreflang value: " +
                hreflangProblemSummary(problems, alternate.lang) + ".",
            std::nullopt, FindingEvidence{hreflangProblemEvidence(alternate, origin, problems)}));
    }
}

// Hrefs that are not usable absolute http(s) URLs, judged as written.
void checkHrefs(const PageSnapshot& page, EvidenceOrigin origin,
                std::unordered_set<std::string>& reported, std::vector<Finding>& findings) {
    for (const auto& alternate : page.hreflang) {
        // Judged before resolving, because a relative href such as /de/ would look absolute once
        // resolved against the page.
        const auto problem = HreflangValue::hrefProblem(alternate.hrefAsWritten());
        if (!problem)
            continue;
        // This text serves both the message and the key, so hrefs that redact to the same text are
        // reported once per page.
        const std::string displayed = RedirectStop::redactedLocation(alternate.hrefAsWritten());
        std::string key = "href:" + displayed;
        // key is passed as an lvalue, so the set stores a copy and the original can still be moved
        // into the finding.
        if (!reported.insert(key).second)
            continue;
        findings.push_back(
            Finding::make(IssueCode::hreflangInvalid, page.url, std::move(key),
                          "The hreflang=\"" + alternate.lang + "\" alternate's href \"" +
                              Text::cutWithinLimit(displayed, 200) + "\" " +
                              std::string(hrefPhrase(*problem)) + ".",
                          std::nullopt,
                          FindingEvidence{hreflangProblemEvidence(
                              alternate, origin, std::vector<HreflangProblem>{*problem})}));
    }
}

// One value naming several URLs.
void checkDuplicateLanguages(const PageSnapshot& page, EvidenceOrigin origin,
                             std::vector<Finding>& findings) {
    // Keyed by the lowercased value, so en-GB and en-gb fall into one group. Alternates whose
    // target doesn't resolve are left out and don't add to the number of URLs.
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const auto& alternate : page.hreflang) {
        if (!HreflangValue::isWellFormed(alternate.lang))
            continue;
        if (auto target = HreflangValue::resolvedTarget(alternate, page))
            pairs.emplace_back(Text::lowercased(alternate.lang), std::move(*target));
    }
    for (const auto& group : groupedDistinctPairs(pairs)) {
        // Repeats of one URL are already merged, so two items mean two different targets. The
        // pairs en to /a, EN to /b and en to /a again give the group en with /a and /b, a count of
        // 2; without the second pair the group holds one item and is skipped.
        if (group.items.size() < 2)
            continue;
        const std::string detail = "hreflang=\"" + group.key + "\" names " +
                                   Text::integerText(std::int64_t(group.items.size())) +
                                   " different URLs: " + Text::joinedWithRest(group.items, 3) + ".";
        findings.push_back(Finding::make(
            IssueCode::hreflangDuplicateLanguage, page.url, group.key, detail, std::nullopt,
            FindingEvidence{hreflangDuplicateLanguageEvidence(group.key, group.items, origin)}));
    }
}

// One URL named for several primary languages.
void checkURLsForSeveralLanguages(const PageSnapshot& page, EvidenceOrigin origin,
                                  std::vector<Finding>& findings) {
    // The same grouping turned round: the resolved URL is the key and the lowercased values are
    // its items.
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const auto& alternate : page.hreflang) {
        // Values with no language to compare are skipped, x-default among them, so a URL that is
        // both the en and the x-default target isn't reported for that.
        if (!HreflangValue::language(alternate.lang))
            continue;
        if (auto target = HreflangValue::resolvedTarget(alternate, page))
            pairs.emplace_back(std::move(*target), Text::lowercased(alternate.lang));
    }
    for (const auto& group : groupedDistinctPairs(pairs)) {
        // Values are reduced to their languages, each kept once. A URL named by en-gb and en-us
        // yields only en and is skipped; with de added it yields en and de, and the finding then
        // quotes three values but counts 2 languages.
        std::vector<std::string> languages;
        for (const auto& value : group.items) {
            auto language = HreflangValue::language(value);
            if (language && std::ranges::find(languages, *language) == languages.end())
                languages.push_back(std::move(*language));
        }
        if (languages.size() < 2)
            continue;
        // Built before the evidence, because languages is moved away there.
        const std::string detail = group.key + " is the hreflang alternate for " +
                                   Text::integerText(std::int64_t(languages.size())) +
                                   " languages (" + quotedHreflangValues(group.items) + ").";
        std::vector<EvidenceItem> items{
            EvidenceItem::make("alternate_url", "Alternate URL (resolved)", EvidenceRole::observed,
                               origin, EvidenceValue::url(group.key)),
            EvidenceItem::make(
                "hreflang_values", "hreflang values naming it (lowercased, x-default left out)",
                EvidenceRole::observed, origin, EvidenceValue::textList(group.items)),
            EvidenceItem::make("primary_languages", "Languages", EvidenceRole::measured, origin,
                               EvidenceValue::textList(std::move(languages))),
        };
        findings.push_back(Finding::make(IssueCode::hreflangURLMultipleLanguages, page.url,
                                         group.key, detail, std::nullopt,
                                         FindingEvidence{std::move(items)}));
    }
}

// No x-default, unless the list may have lost it to a read limit.
void checkXDefault(const PageSnapshot& page, EvidenceOrigin origin,
                   std::vector<Finding>& findings) {
    // A missing entry can be claimed only when the whole list was read. The other checks judge
    // alternates that are present, so they run on truncated pages too.
    if (hasTruncation(page, Truncation::hreflang) || hasTruncation(page, Truncation::body))
        return;
    if (std::ranges::any_of(page.hreflang,
                            [](const auto& alternate) { return isXDefault(alternate.lang); }))
        return;
    const auto count = std::int64_t(page.hreflang.size());
    findings.push_back(Finding::make(
        IssueCode::hreflangXDefaultMissing, page.url, "",
        Text::countedText(count, "hreflang alternate", "hreflang alternates") +
            ", none with x-default.",
        std::nullopt, FindingEvidence{hreflangXDefaultEvidence(page.hreflang, origin)}));
}

} // namespace

std::vector<Finding> checkHreflangValues(const PageSnapshot& page,
                                         const AnalyzerConfiguration& configuration) {
    std::vector<Finding> findings;
    // The empty test matters to checkXDefault: given no alternates, it would see no x-default and
    // report the page.
    if (!configuration.hreflangCluster || page.hreflang.empty())
        return findings;
    const EvidenceOrigin origin = htmlOrigin(page);
    // Values and hrefs ("href:" keys) share one set, so each is reported once.
    std::unordered_set<std::string> reported;
    // The order of these calls is the order of the findings in the result.
    checkValueCodes(page, origin, reported, findings);
    checkHrefs(page, origin, reported, findings);
    checkDuplicateLanguages(page, origin, findings);
    checkURLsForSeveralLanguages(page, origin, findings);
    checkXDefault(page, origin, findings);
    return findings;
}

std::string hreflangProblemSummary(const std::vector<HreflangProblem>& problems,
                                   std::string_view value) {
    // The language is the first piece and the script the second, but the region is taken as the
    // last, since a script may or may not precede it: piece 1 in en-XX, piece 2 in zh-Hant-XX. If
    // the problems name a bad language, a bad script and a numeric region for xx-Abcd-999, the
    // phrases quote xx, Abcd and 999 in turn.
    const auto pieces = splitDroppingEmpty(value, '-');
    // Where the needed subtag is missing, the whole value stands in.
    auto subtag = [&](std::size_t index) {
        return std::string(index < pieces.size() ? pieces[index] : value);
    };
    auto last = [&] { return std::string(pieces.empty() ? value : pieces.back()); };
    std::vector<std::string> phrases;
    for (const HreflangProblem problem : problems) {
        switch (problem) {
        case HreflangProblem::languageNotISO6391:
            phrases.push_back(subtag(0) + " is not an ISO 639-1 language code");
            break;
        case HreflangProblem::scriptNotISO15924:
            phrases.push_back(subtag(1) + " is not an ISO 15924 script code");
            break;
        case HreflangProblem::regionNotISO31661:
            phrases.push_back(last() + " is not an assigned ISO 3166-1 alpha-2 region code");
            break;
        case HreflangProblem::regionNumeric:
            phrases.push_back("numeric regions such as " + last() + " aren't supported");
            break;
        // Reached by the syntax and href kinds, whose phrases quote no subtag.
        default:
            // The other phrases are the same in value and href details.
            phrases.emplace_back(hrefPhrase(problem));
            break;
        }
    }
    return joinedText(phrases, "; ");
}

std::vector<HreflangGroup>
groupedDistinctPairs(const std::vector<std::pair<std::string, std::string>>& pairs) {
    // One pass over the pairs fills three containers: groupOf maps a key to its index in groups,
    // and itemsOf holds, at that same index, the items the group already has.
    std::vector<HreflangGroup> groups;
    // The views point into pairs, which outlives these containers, and not into groups, whose
    // strings can move in memory when the vector grows.
    std::unordered_map<std::string_view, std::size_t> groupOf;
    std::vector<std::unordered_set<std::string_view>> itemsOf;
    for (const auto& [key, item] : pairs) {
        // groups.size() is the index a new group is about to get. For a known key try_emplace
        // changes nothing and hands back the stored index.
        const auto [position, isNew] = groupOf.try_emplace(key, groups.size());
        if (isNew) {
            groups.push_back({key, {}});
            // Has to grow together with groups, or the shared index would stop matching.
            itemsOf.emplace_back();
        }
        if (itemsOf[position->second].insert(item).second)
            groups[position->second].items.push_back(item);
    }
    return groups;
}

std::string quotedHreflangValues(const std::vector<std::string>& values) {
    return Text::quotedList(values, 3, 60);
}

// checkDuplicateLanguages passes a group's key and its distinct items, so value arrives lowercased
// and the size counts different URLs, not alternates.
std::vector<EvidenceItem> hreflangDuplicateLanguageEvidence(const std::string& value,
                                                            const std::vector<std::string>& urls,
                                                            EvidenceOrigin origin) {
    return {
        EvidenceItem::make("hreflang_value", "hreflang value (lowercased)", EvidenceRole::observed,
                           origin, EvidenceValue::text(value)),
        EvidenceItem::make("alternate_urls", "URLs it names, in document order",
                           EvidenceRole::observed, origin, EvidenceValue::urlList(urls)),
        EvidenceItem::make("alternate_url_count", "Different URLs", EvidenceRole::measured, origin,
                           EvidenceValue::integer(std::int64_t(urls.size())), EvidenceUnit::items),
    };
}

std::vector<EvidenceItem>
hreflangXDefaultEvidence(const std::vector<PageSnapshot::HreflangAlternate>& alternates,
                         EvidenceOrigin origin) {
    std::vector<std::string> values;
    std::unordered_set<std::string_view> seen;
    for (const auto& alternate : alternates) {
        // Values are distinct as written, in the order first seen, while the count below includes
        // repeats: en, en and de give two values and an alternate count of 3.
        if (seen.insert(alternate.lang).second)
            values.push_back(alternate.lang);
    }
    return {
        EvidenceItem::make("hreflang_values", "hreflang values on this page",
                           EvidenceRole::observed, origin,
                           EvidenceValue::textList(std::move(values))),
        EvidenceItem::make("alternate_count", "hreflang alternates", EvidenceRole::measured, origin,
                           EvidenceValue::integer(std::int64_t(alternates.size())),
                           EvidenceUnit::items),
    };
}

} // namespace vantorel
