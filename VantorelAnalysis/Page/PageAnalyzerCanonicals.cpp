/*
 * Judges the canonical URLs a page declares in its HTML tags and Link headers. checkCanonicals
 * first reports tags that are ignored, then a missing canonical, then disagreement among the tags,
 * among the headers and between the two. After that it resolves each distinct href against the
 * final URL and reports how it is written and where it leads. Only when a single target remains is
 * that target compared with the page, its pagination and its hreflang set.
 * checkCanonicalHTTPToHTTPS stands apart and handles a page served over http whose canonical is
 * the https counterpart.
 */
#include <VantorelAnalysis/Evidence/CanonicalEvidence.h>
#include <VantorelAnalysis/Evidence/HTMLOrigin.h>
#include <VantorelAnalysis/Evidence/RobotsStatementEvidence.h>
#include <VantorelAnalysis/Page/PageAnalyzer.h>
#include <VantorelAnalysis/Page/Pagination.h>
#include <VantorelAnalysis/Page/SiteHost.h>
#include <VantorelCore/Site/HreflangValue.h>
#include <VantorelCore/Site/SiteURL.h>
#include <VantorelCore/Text/JoinedText.h>
#include <VantorelCore/Text/Numbers.h>
#include <VantorelCore/Text/Trim.h>
#include <VantorelCore/Text/Unicode.h>

#include <algorithm>
#include <set>
#include <unordered_set>

namespace vantorel {

namespace {

using CanonicalEvidence::Declaration;
using Text::integerText;

// Hrefs are quoted as written, but never with a user name or password.
std::string shown(std::string_view href) {
    return HreflangValue::removingCredentialsKeepingText(href);
}

// Keeps order and length, so a quoted list still matches a count taken from the original one.
std::vector<std::string> shown(const std::vector<std::string>& hrefs) {
    std::vector<std::string> result;
    result.reserve(hrefs.size());
    for (const auto& href : hrefs)
        result.push_back(shown(href));
    return result;
}

// The absolute target of an href, or the href itself when it does not resolve.
std::string resolvedOrKept(const PageSnapshot& page, const std::string& href) {
    // The fallback lets unresolvable hrefs take part in comparisons: two identical ones count as
    // one target, two different ones as two.
    return page.absoluteURL(href).value_or(href);
}

// Targets in order of declaration, without repeats. On a page at the site root, "/a" and "a"
// resolve to the same URL and give one target. The result is empty only when no hrefs were passed,
// which checkCanonicals relies on to tell whether a source declares anything.
std::vector<std::string> distinctTargets(const PageSnapshot& page,
                                         const std::vector<std::string>& hrefs) {
    std::vector<std::string> targets;
    targets.reserve(hrefs.size());
    for (const auto& href : hrefs)
        targets.push_back(resolvedOrKept(page, href));
    return orderedUnique(targets);
}

// The Link header values as declared: trimmed, empty ones dropped.
std::vector<std::string> headerHrefs(const PageSnapshot& page) {
    std::vector<std::string> hrefs;
    for (const auto& value : page.canonicalLinkHeaders()) {
        const auto trimmed = Text::trimWhitespaceAndNewlines(value);
        // A blank header value must not count as a declaration, or checkCanonicals would not
        // report the canonical as missing.
        if (!trimmed.empty())
            hrefs.emplace_back(trimmed);
    }
    return hrefs;
}

// Rebuilt from the href alone, so other attributes of the real tag do not appear in the quoted
// text.
std::string canonicalTag(std::string_view href) {
    return "<link rel=\"canonical\" href=\"" + shown(href) + "\">";
}

// Both lists must come from the source that fromHeaders names, since the flag sets the label and
// the origin for the two items. Callers pass the hrefs unedited; credentials are removed here.
std::vector<EvidenceItem> multipleItems(const std::vector<std::string>& hrefs,
                                        const std::vector<std::string>& targets, bool fromHeaders,
                                        const PageSnapshot& page) {
    const EvidenceOrigin origin = CanonicalEvidence::origin(
        {fromHeaders ? Declaration::linkHeader : Declaration::linkElement}, page);
    return {
        EvidenceItem::make("canonical_hrefs",
                           fromHeaders ? "Canonical Link headers (as written)"
                                       : "Canonical tags (as written)",
                           EvidenceRole::observed, origin, EvidenceValue::textList(shown(hrefs))),
        EvidenceItem::make("canonical_targets",
                           "Distinct targets (resolved; unresolvable hrefs as written)",
                           EvidenceRole::measured, origin, EvidenceValue::textList(shown(targets))),
    };
}

// What an hreflang set says about the page and its canonical.
struct CanonicalHreflangConflict {
    // Finished sentence for the finding; its wording tells which of the two conflicts was found.
    std::string detail;
    // Lowercased and without repeats, because both language lists are filled from sets. Empty when
    // no alternate leads to this page.
    std::vector<std::string> pageLanguages;                      // ascending
    // Empty exactly when the canonical is not among the alternates.
    std::vector<std::string> targetLanguages;                    // ascending
    // In page order with the language as written and repeats kept, so its size is the number of
    // alternates quoted in the detail.
    std::vector<std::pair<std::string, std::string>> alternates; // language, resolved href
};

// Finds one of two conflicts: the canonical is absent from the hreflang set, or it is listed only
// under languages the page itself does not have. A page listed as "en" with a canonical listed as
// "de" conflicts; if both are also listed as "x-default", they share a value and nothing is
// returned. The target must already be known to differ from the page, which checkTheCanonical
// ensures.
std::optional<CanonicalHreflangConflict> canonicalHreflangConflict(const PageSnapshot& page,
                                                                   const std::string& target) {
    // Without this, a page with no hreflang at all would be reported as having a canonical outside
    // its set.
    if (page.hreflang.empty())
        return std::nullopt;
    CanonicalHreflangConflict conflict;
    std::set<std::string> pageLanguages;
    std::set<std::string> targetLanguages;
    for (const auto& alternate : page.hreflang) {
        std::string href = resolvedOrKept(page, alternate.href);
        // An alternate counts as this page under either of its URLs, so a redirect does not hide
        // the page's own entry. The comparison is on exact text, hence the resolving first.
        if (href == page.url || href == page.finalURL)
            pageLanguages.insert(Text::lowercased(alternate.lang));
        if (href == target)
            targetLanguages.insert(Text::lowercased(alternate.lang));
        // The href is moved away here, so both comparisons have to come before this.
        conflict.alternates.emplace_back(alternate.lang, std::move(href));
    }
    conflict.pageLanguages.assign(pageLanguages.begin(), pageLanguages.end());
    conflict.targetLanguages.assign(targetLanguages.begin(), targetLanguages.end());
    // Decided before languages are compared, and also when the page itself is not listed. Further
    // down, an empty target list would share nothing and produce a sentence with no language in
    // it.
    if (targetLanguages.empty()) {
        conflict.detail = "The canonical " + target + " is not in this page's hreflang set (" +
                          integerText(static_cast<std::int64_t>(conflict.alternates.size())) +
                          " alternates).";
        return conflict;
    }
    const bool shared =
        std::any_of(pageLanguages.begin(), pageLanguages.end(),
                    [&](const auto& lang) { return targetLanguages.contains(lang); });
    // A page missing from its own set has no language to set against the canonical's, so that case
    // stays silent.
    if (pageLanguages.empty() || shared)
        return std::nullopt;
    conflict.detail = "This page is hreflang " + joinedText(conflict.pageLanguages, ", ") +
                      "; its canonical " + target + " is the " +
                      joinedText(conflict.targetLanguages, ", ") + " version.";
    return conflict;
}

// Works for both kinds of conflict. When the canonical is not in the set, its list of languages is
// empty, and the records show which alternates were there instead. The canonical's origin is
// worked out separately from the hreflang origin because it may have been declared in a Link
// header.
std::vector<EvidenceItem> hreflangConflictItems(const CanonicalHreflangConflict& conflict,
                                                const std::string& target,
                                                const PageSnapshot& page) {
    const EvidenceOrigin origin = htmlOrigin(page);
    std::vector<EvidenceRecord> records;
    records.reserve(conflict.alternates.size());
    for (const auto& [lang, href] : conflict.alternates) {
        records.push_back({{"hreflang", EvidenceScalar::text(lang)},
                           {"href", EvidenceScalar::text(shown(href))}});
    }
    return {
        EvidenceItem::make("canonical_target", "Canonical", EvidenceRole::observed,
                           CanonicalEvidence::origin(target, page), EvidenceValue::url(target)),
        EvidenceItem::make("page_hreflang_langs", "hreflang values for this page",
                           EvidenceRole::observed, origin,
                           EvidenceValue::textList(conflict.pageLanguages)),
        EvidenceItem::make("target_hreflang_langs", "hreflang values for the canonical",
                           EvidenceRole::observed, origin,
                           EvidenceValue::textList(conflict.targetLanguages)),
        EvidenceItem::make("hreflang_alternates", "hreflang alternates (resolved)",
                           EvidenceRole::observed, origin,
                           EvidenceValue::records(std::move(records))),
    };
}

// The first segment of a relative href looks like this site's host name.
bool startsWithHostName(std::string_view href, const URL& pageURL) {
    if (!pageURL.host())
        return false;
    std::size_t start = 0;
    // Leading slashes are skipped so that "/example.com/a" is recognised as well as
    // "example.com/a".
    while (start < href.size() && href[start] == '/')
        ++start;
    // For "/example.com/a", start is 1 and the next slash is at 12, so 11 characters are taken:
    // "example.com". With no further slash, find returns npos and substr takes the rest. An href
    // made only of slashes gives an empty segment, rejected below.
    const std::string_view first = href.substr(start, href.find('/', start) - start);
    return !first.empty() && siteHost(first) == siteHost(*pageURL.host());
}

// The findings of one declared href, judged against the page URL.
void checkDeclaredHref(const std::string& href, const std::vector<Declaration>& declarations,
                       const PageSnapshot& page, const URL& pageURL,
                       std::vector<Finding>& findings) {
    // An href that does not resolve gets this one finding and no more, since the checks below need
    // a resolved URL. Those checks are otherwise independent, so one href can produce several
    // findings.
    const auto resolved = SiteURL::resolve(href, pageURL);
    if (!resolved) {
        findings.push_back(
            Finding::make(IssueCode::canonicalInvalid, page.url, shown(href),
                          "Cannot resolve \"" + shown(href) + "\" to an http(s) URL.", std::nullopt,
                          FindingEvidence{CanonicalEvidence::declarationItems(
                              href, std::nullopt, declarations, page)}));
        return;
    }
    const std::string target =
        SiteURL::normalizedString(*resolved).value_or(resolved->absoluteString());
    // Shared by the findings below that describe the target, so they name the same declarations
    // and the same resolved URL.
    const FindingEvidence evidence{
        CanonicalEvidence::declarationItems(href, target, declarations, page)};

    // Tested before the scheme check, because "//host/a" has no scheme either and would otherwise
    // be reported as merely relative.
    if (href.starts_with("//")) {
        findings.push_back(Finding::make(
            IssueCode::canonicalProtocolRelative, page.url, shown(href),
            "\"" + shown(href) + "\" has no scheme; on this page it resolves to " + target + ".",
            std::nullopt, evidence));
    } else if (!PageAnalyzer::hasURLScheme(href)) {
        std::string detail = "\"" + shown(href) + "\" is relative; it resolves to " + target + ".";
        if (startsWithHostName(href, pageURL))
            detail += " It starts with this site's host name, which looks like a full URL written "
                      "without https://.";
        findings.push_back(Finding::make(IssueCode::canonicalRelative, page.url, shown(href),
                                         std::move(detail), std::nullopt, evidence));
    }
    // A bare trailing "#" is not reported. In "/a#b" the hash is at 2 and 3 is less than the
    // length 4, so it counts; in "/a#" the length is 3 and it does not.
    if (const std::size_t hash = href.find('#');
        hash != std::string::npos && hash + 1 < href.size()) {
        findings.push_back(Finding::make(IssueCode::canonicalFragment, page.url, shown(href),
                                         "\"" + shown(href) + "\" contains a #fragment."));
    }
    // Covers only the step down from https to http; the opposite direction belongs to
    // checkCanonicalHTTPToHTTPS. Schemes are lowercased so that their spelling does not matter.
    if (Text::asciiLowercased(pageURL.scheme()) == "https" &&
        Text::asciiLowercased(resolved->scheme()) == "http") {
        findings.push_back(
            Finding::make(IssueCode::canonicalToHTTP, page.url, shown(href),
                          "This page is served over HTTPS; its canonical is " + target + ".",
                          std::nullopt, evidence));
    }
    // Hosts are compared through siteHost, as in checkTheCanonical, so a target is either reported
    // here as another host or examined there, not both.
    if (pageURL.host() && resolved->host() &&
        siteHost(*pageURL.host()) != siteHost(*resolved->host())) {
        findings.push_back(Finding::make(IssueCode::canonicalOtherHost, page.url, shown(href),
                                         "Canonical points to " + resolved->absoluteString() + ".",
                                         std::nullopt, evidence));
    }
}

// The page's one canonical target, when it names another page of the same host.
void checkTheCanonical(const std::string& target, const PageSnapshot& page, const URL& pageURL,
                       std::vector<Finding>& findings) {
    // A canonical that names the page under either of its URLs is the expected case and yields
    // nothing.
    if (target == page.url || target == page.finalURL)
        return;
    const auto parsed = URL::parse(target);
    // The page URL must have a host, since it is dereferenced unchecked; checkCanonicals tests
    // that before calling. A target on another host was already reported by checkDeclaredHref.
    if (!parsed || !parsed->host() || siteHost(*parsed->host()) != siteHost(*pageURL.host()))
        return;
    // The general finding comes first; the pagination and hreflang findings below add to it rather
    // than replace it, so one target can yield three.
    findings.push_back(Finding::make(IssueCode::canonicalPointsElsewhere, page.url, target,
                                     "Canonical: " + target + "."));
    if (Pagination::isFirstPage(target, page.finalURL)) {
        // The page needs a readable number of its own, because both the sentence and the evidence
        // quote it.
        if (const auto number = Pagination::pageNumber(page.finalURL)) {
            findings.push_back(Finding::make(
                IssueCode::canonicalPaginatedToFirstPage, page.url, target,
                "Page " + integerText(*number) + " of a paginated sequence names the first page, " +
                    target + ", as its canonical.",
                std::nullopt,
                FindingEvidence{CanonicalEvidence::paginationItems(target, *number, page)}));
        }
    }
    if (const auto conflict = canonicalHreflangConflict(page, target)) {
        findings.push_back(Finding::make(
            IssueCode::canonicalHreflangConflict, page.url, target, conflict->detail, std::nullopt,
            FindingEvidence{hreflangConflictItems(*conflict, target, page)}));
    }
}

// Works out again which sources declare the target by resolving the tags and headers and comparing
// each with it, then lists the matches under "Declared in". When both match, the tag comes before
// the header.
std::vector<EvidenceItem> httpsCounterpartEvidence(const std::string& target,
                                                   const std::vector<std::string>& writtenHrefs,
                                                   const PageSnapshot& page) {
    std::vector<Declaration> declarations;
    const auto elementHrefs = page.canonicalElementHrefs();
    if (std::any_of(elementHrefs.begin(), elementHrefs.end(),
                    [&](const auto& href) { return resolvedOrKept(page, href) == target; }))
        declarations.push_back(Declaration::linkElement);
    const auto headers = headerHrefs(page);
    // A header value that does not resolve gives an empty optional, which never equals the target,
    // so it is not counted.
    if (std::any_of(headers.begin(), headers.end(),
                    [&](const auto& href) { return page.absoluteURL(href) == target; }))
        declarations.push_back(Declaration::linkHeader);
    const EvidenceOrigin origin = CanonicalEvidence::origin(declarations, page);
    std::vector<std::string> declared;
    for (Declaration declaration : declarations)
        declared.emplace_back(rawValue(declaration));
    // Parsed only to read the scheme; if parsing fails, the item carries empty text and the rest
    // of the evidence is still built.
    const auto pageURL = URL::parse(page.finalURL);
    return {
        EvidenceItem::make("page_url", "Page URL (served)", EvidenceRole::observed,
                           EvidenceOrigin::httpResponse, EvidenceValue::url(page.finalURL)),
        EvidenceItem::make("page_scheme", "Page scheme", EvidenceRole::observed,
                           EvidenceOrigin::url,
                           EvidenceValue::text(pageURL ? Text::asciiLowercased(pageURL->scheme())
                                                       : std::string())),
        EvidenceItem::make("canonical_hrefs", "Canonical (as written)", EvidenceRole::observed,
                           origin, EvidenceValue::textList(shown(writtenHrefs))),
        EvidenceItem::make("canonical_origin", "Declared in", EvidenceRole::observed, origin,
                           EvidenceValue::textList(std::move(declared))),
        EvidenceItem::make("canonical_target", "Resolves to", EvidenceRole::measured,
                           EvidenceOrigin::url, EvidenceValue::url(target)),
        EvidenceItem::make("equivalence", "Compared with the page URL", EvidenceRole::measured,
                           EvidenceOrigin::url, EvidenceValue::text("same_url_except_scheme")),
    };
}

// Plain range tests, so the answer does not depend on the locale and bytes above 127 are simply
// not letters.
bool isASCIILetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

} // namespace

bool PageAnalyzer::hasURLScheme(std::string_view href) {
    // The text before the first colon must start with a letter and hold only characters a scheme
    // may contain. "mailto:x" passes with "mailto". In "a/b:c" the colon is at 3 and the slash
    // before it fails the test, so that href is relative. Finding a colon also proves the href is
    // not empty, which makes reading its first character valid.
    const std::size_t colon = href.find(':');
    if (colon == std::string_view::npos || colon == 0 || !isASCIILetter(href[0]))
        return false;
    return std::all_of(href.begin(), href.begin() + static_cast<std::ptrdiff_t>(colon), [](char c) {
        return isASCIILetter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
    });
}

std::vector<Finding> PageAnalyzer::checkCanonicals(const PageSnapshot& page) const {
    const std::vector<CanonicalLink> links = page.canonicalLinkElements();
    const std::vector<std::string> elementHrefs = page.canonicalElementHrefs();
    const std::vector<std::string> headers = headerHrefs(page);
    std::vector<Finding> findings;

    for (const auto& link : links) {
        if (link.inBody) {
            findings.push_back(Finding::make(
                IssueCode::canonicalInBody, page.url, shown(link.href),
                canonicalTag(link.href) + " comes after the <head> ended, so Google ignores it."));
        }
    }
    for (const auto& link : links) {
        // Tags in the body were reported by the loop above; skipping them here keeps a tag from
        // being reported for both reasons.
        if (link.inBody || link.ignoredAttributes.empty())
            continue;
        findings.push_back(Finding::make(
            IssueCode::canonicalIgnoredAttributes, page.url, shown(link.href),
            canonicalTag(link.href) + " has " + joinedText(link.ignoredAttributes, ", ") +
                ", so Google doesn't use it for canonicalization.",
            std::nullopt,
            FindingEvidence{CanonicalEvidence::ignoredAttributeItems(
                link.ignoredAttributes, link.ignoredAttributeValues, page)}));
    }

    // The two lists hold the hrefs that count as declarations, while links can still hold ignored
    // tags. That difference picks the wording: no tag at all, or tags that exist but are not used.
    if (elementHrefs.empty() && headers.empty()) {
        auto items = CanonicalEvidence::missingItems(links, page);
        findings.push_back(Finding::make(
            IssueCode::canonicalMissing, page.url, {},
            links.empty() ? std::string(CanonicalLink::missingDetail)
                          : "No canonical search engines would use: the only canonical tags are "
                            "ignored (see the other canonical findings).",
            std::nullopt,
            items ? std::optional(FindingEvidence{std::move(*items)}) : std::nullopt));
        // Every later step compares or resolves declared hrefs, and there are none.
        return findings;
    }

    const std::vector<std::string> elementTargets = distinctTargets(page, elementHrefs);
    const std::vector<std::string> headerTargets = distinctTargets(page, headers);
    const auto count = [](const std::vector<std::string>& list) {
        return integerText(static_cast<std::int64_t>(list.size()));
    };
    // At most one branch reports, the strongest first: tags that disagree, then headers that
    // disagree, then one target repeated in several tags. The test counts targets but the text
    // counts hrefs: "/a", "/a" and "/b" are 2 targets, reported as 3 canonical tags. With "/a"
    // twice there is 1 target and 2 hrefs, which reaches the last branch unless the headers
    // disagree.
    if (elementTargets.size() >= 2) {
        findings.push_back(Finding::make(
            IssueCode::canonicalMultiple, page.url, {},
            count(elementHrefs) + " canonical tags: " + joinedText(shown(elementHrefs), ", ") + ".",
            std::nullopt,
            FindingEvidence{multipleItems(elementHrefs, elementTargets, false, page)}));
    } else if (headerTargets.size() >= 2) {
        findings.push_back(Finding::make(
            IssueCode::canonicalMultiple, page.url, {},
            count(headers) + " canonical Link headers: " + joinedText(shown(headers), ", ") + ".",
            std::nullopt, FindingEvidence{multipleItems(headers, headerTargets, true, page)}));
    } else if (elementHrefs.size() >= 2) {
        findings.push_back(Finding::make(
            IssueCode::canonicalDuplicateTags, page.url, {},
            "The same canonical tag appears " + count(elementHrefs) +
                " times: " + shown(elementHrefs.front()) + ".",
            std::nullopt,
            FindingEvidence{CanonicalEvidence::duplicateTagItems(
                elementHrefs.front(), static_cast<std::int64_t>(elementHrefs.size()), page)}));
    }

    // Compared as sets, so order is irrelevant: tags naming A then B agree with headers naming B
    // then A. Tags naming only A against headers naming A and B do conflict. A source that
    // declares nothing cannot conflict.
    if (!elementTargets.empty() && !headerTargets.empty() &&
        std::set(elementTargets.begin(), elementTargets.end()) !=
            std::set(headerTargets.begin(), headerTargets.end())) {
        findings.push_back(Finding::make(IssueCode::canonicalHeaderConflict, page.url, {},
                                         "Link header: " + joinedText(shown(headerTargets), ", ") +
                                             ". HTML: " + joinedText(shown(elementTargets), ", ") +
                                             ".",
                                         std::nullopt,
                                         FindingEvidence{CanonicalEvidence::headerConflictItems(
                                             shown(headerTargets), shown(elementTargets), page)}));
    }

    // The findings so far needed no parsed page URL; the remaining steps do, so a URL that fails
    // to parse ends the check with what was collected.
    const auto pageURL = URL::parse(page.finalURL);
    if (!pageURL)
        return findings;

    std::vector<std::string> declared = elementHrefs;
    declared.insert(declared.end(), headers.begin(), headers.end());
    // These views point into elementHrefs and headers, which must stay unchanged while the loop
    // runs.
    const std::unordered_set<std::string_view> inElements(elementHrefs.begin(), elementHrefs.end());
    const std::unordered_set<std::string_view> inHeaders(headers.begin(), headers.end());
    // Repeats are dropped by written text, not by target. An href found in both a tag and a header
    // is judged once with both declarations, while "/a" and "a" are judged separately because each
    // spelling can have its own findings.
    for (const auto& href : orderedUnique(declared)) {
        std::vector<Declaration> declarations;
        if (inElements.contains(href))
            declarations.push_back(Declaration::linkElement);
        if (inHeaders.contains(href))
            declarations.push_back(Declaration::linkHeader);
        checkDeclaredHref(href, declarations, page, *pageURL, findings);
    }

    // Several distinct targets name no canonical at all.
    const std::vector<std::string> targets = page.canonicalTargets();
    // The host test is the precondition of checkTheCanonical, which reads the page's host without
    // checking it.
    if (targets.size() == 1 && pageURL->host())
        checkTheCanonical(targets.front(), page, *pageURL, findings);
    return findings;
}

std::vector<Finding> PageAnalyzer::checkCanonicalHTTPToHTTPS(const PageSnapshot& page) const {
    if (!configuration.directiveVariants)
        return {};
    // Holds both the https target and the hrefs as written; the evidence needs the written forms
    // too. Without such a target there is nothing to report.
    const auto https = page.httpsCanonicalTarget();
    if (!https)
        return {};
    return {Finding::make(
        IssueCode::canonicalHTTPToHTTPS, page.url, https->target,
        "Served over http:// at " + page.finalURL + "; the canonical is " + https->target +
            ", the same URL over https://.",
        std::nullopt,
        FindingEvidence{httpsCounterpartEvidence(https->target, https->hrefs, page)})};
}

} // namespace vantorel
