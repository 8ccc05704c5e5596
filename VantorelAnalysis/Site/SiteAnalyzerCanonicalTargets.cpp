// The canonical target checks: where the canonicals of the crawled HTML
// pages point, judged by what the crawl learned about those URLs, sitemaps
// that list a page whose canonical is another URL, and canonicals no
// internal link reaches.

#include <VantorelAnalysis/Evidence/CanonicalEvidence.h>
#include <VantorelAnalysis/Evidence/HTMLOrigin.h>
#include <VantorelAnalysis/Site/SiteAnalyzer.h>
#include <VantorelCore/Sitemaps/SitemapMembership.h>
#include <VantorelCore/Text/Numbers.h>
#include <VantorelCore/Text/Wording.h>

#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace vantorel {

namespace {

using Text::integerText;

bool isHTMLPage(const PageSnapshot& page) {
    return page.isSuccess() && page.isHTML();
}

// A fetch error is a sentence of its own; its period is not doubled.
std::string withPeriod(std::string text) {
    return text.ends_with('.') ? text : text + ".";
}

// Gathers its lookups once in the constructor, then judge() answers for one page at a time and
// adds to the caller's list. The object keeps references and string views into the pages, the
// start URL and the facts, so all of them must outlive it, and the pages must not be changed or
// moved while it is in use.
class CanonicalTargetCheck {
public:
    CanonicalTargetCheck(const std::vector<PageSnapshot>& pages, const URL& startURL,
                         CrawlScope scope, const CrawlFacts& facts)
        : m_startURL(startURL)
        , m_scope(scope)
        , m_facts(facts)
        , m_blocked(facts.blockedByRobots.begin(), facts.blockedByRobots.end())
        , m_membership(facts.sitemaps)
        , m_linkingPages(SiteAnalyzer::linkingPageCounts(pages, startURL, scope)) {
        // Every page is indexed here, failed and non-HTML ones too, because a canonical may point
        // at any of them. The key is the requested URL, so a target known only as the final URL of
        // a redirect is not found. If two pages share a URL, the later one wins.
        for (const PageSnapshot& page : pages)
            m_pages[page.url] = &page;
    }

    void judge(const PageSnapshot& page, std::vector<Finding>& findings) const {
        const std::vector<std::string> targets = page.canonicalTargets();
        for (const std::string& target : targets) {
            // A page may name itself by the URL that was requested or by the one its redirects
            // ended at; both count as pointing to itself.
            if (target == page.url || target == page.finalURL)
                continue;
            if (auto found = judgeTarget(page, target))
                findings.push_back(std::move(*found));
        }
        // The two checks below need one unambiguous canonical elsewhere, while the loop above
        // judges each of several. The size is tested first, so front() is never called on an empty
        // list.
        if (targets.size() != 1 || targets.front() == page.url || targets.front() == page.finalURL)
            return;
        const std::string& target = targets.front();
        // Looked up by the page's requested URL, not its final one. The detail names just the
        // first sitemap; the evidence carries the whole list.
        const auto& listedIn = m_membership.sitemaps(page.url);
        if (!listedIn.empty()) {
            findings.push_back(finding(
                IssueCode::sitemapURLNotCanonical, page, target,
                "Listed in " + listedIn.front() + ", but its canonical is " + target + ".",
                {EvidenceItem::make("listed_in", "Listed in", EvidenceRole::observed,
                                    EvidenceOrigin::sitemap, EvidenceValue::urlList(listedIn)),
                 CanonicalEvidence::targetItem(target, page)}));
        }
        // Internal links reach the page but none its canonical. A page
        // nothing links to says nothing about its canonical's links.
        const std::int64_t toPage = linkingPages(page.url);
        // The scope test matters because linkingPageCounts counts in-scope targets only: a
        // canonical on another site would read 0 however many pages link to it. The counts are of
        // distinct linking pages, so a page with two links to the URL adds 1.
        if (toPage > 0 && linkingPages(target) == 0 &&
            SiteAnalyzer::isInScope(target, m_startURL, m_scope)) {
            const auto measured = [](std::string key, std::string label, std::int64_t value) {
                return EvidenceItem::make(std::move(key), std::move(label), EvidenceRole::measured,
                                          EvidenceOrigin::linkGraph, EvidenceValue::integer(value),
                                          EvidenceUnit::items);
            };
            findings.push_back(finding(
                IssueCode::canonicalTargetNotLinked, page, target,
                Text::countedText(toPage, "internal link", "internal links") +
                    std::string(Text::pluralized(toPage, " points", " point")) +
                    " to this URL; the scan found none to its canonical " + target + ".",
                {CanonicalEvidence::targetItem(target, page),
                 measured("inbound_links_to_page", "Pages linking to this URL", toPage),
                 measured("inbound_links_to_target", "Pages linking to the canonical", 0)}));
        }
    }

private:
    // The finding is filed under the page that declares the canonical, and the evidence source
    // follows how that page was read, not how its target was.
    static Finding finding(IssueCode code, const PageSnapshot& page, const std::string& target,
                           std::string detail, std::vector<EvidenceItem> evidence) {
        return Finding::make(code, page.url, target, std::move(detail),
                             page.wasRendered() ? EvidenceSource::renderedHTML
                                                : EvidenceSource::rawHTML,
                             FindingEvidence{std::move(evidence)});
    }

    // The first case that applies, if any.
    std::optional<Finding> judgeTarget(const PageSnapshot& page, const std::string& target) const {
        // The order of the cases decides which finding a target gets, as at most one is returned.
        // For example, a target that redirects and then ends at 404 is reported as an error, not
        // as a redirect.
        const std::string canonical = "The canonical " + target;
        const auto found = m_pages.find(target);
        if (found == m_pages.end()) {
            // A target that was neither crawled nor blocked is unknown, so nothing is claimed
            // about it.
            if (!m_blocked.contains(target))
                return std::nullopt;
            return finding(IssueCode::canonicalTargetBlocked, page, target,
                           canonical + " is disallowed by robots.txt, so the scan (like a search "
                                       "engine) didn't fetch it.",
                           CanonicalEvidence::targetBlockedItems(target, page, m_facts));
        }
        const PageSnapshot& targetPage = *found->second;
        const std::int64_t status = targetPage.statusCode;
        // Status 0 means no HTTP response. It is handled before the redirect case, which would
        // otherwise take a target whose redirects led to a failed request.
        if (status == 0) {
            return finding(IssueCode::canonicalTargetError, page, target,
                           canonical + " doesn't load: " +
                               withPeriod(targetPage.fetchError.value_or("no response")),
                           CanonicalEvidence::targetErrorItems(target, targetPage, page));
        }
        if (status >= 400) {
            return finding(IssueCode::canonicalTargetError, page, target,
                           canonical + " returns HTTP " + integerText(status) + ".",
                           CanonicalEvidence::targetErrorItems(target, targetPage, page));
        }
        // Errors are gone by now, so this catches 300 to 399 and any target that was reached
        // through redirects. A 200 after one redirect names the final URL; a chain that ended on a
        // 302 gives "stopped at HTTP 302".
        if (status > 299 || !targetPage.redirects.empty()) {
            const std::string detail =
                targetPage.isSuccess()
                    ? canonical + " redirects to " + targetPage.finalURL + "."
                    : canonical + " redirects without reaching a page (stopped at HTTP " +
                          integerText(status) + ").";
            return finding(IssueCode::canonicalTargetRedirect, page, target, detail,
                           CanonicalEvidence::targetRedirectItems(target, targetPage, page));
        }
        // Both remaining cases depend on the target being HTML, which can't be judged without a
        // content type.
        if (!targetPage.contentType)
            return std::nullopt;
        if (targetPage.isHTML() && targetPage.isNoindexInAnyVersion()) {
            // Not const, so that the records can be moved out below; the origin is a separate
            // member and the move leaves it intact.
            auto statements = CanonicalEvidence::noindexStatementRecords(targetPage);
            return finding(
                IssueCode::canonicalTargetNoindex, page, target, canonical + " is marked noindex.",
                {CanonicalEvidence::targetItem(target, page),
                 EvidenceItem::make("target_robots_statements", "Canonical's noindex rules",
                                    EvidenceRole::observed, statements.origin,
                                    EvidenceValue::records(std::move(statements.records)))});
        }
        if (status < 200 || !targetPage.isHTML())
            return std::nullopt;
        const std::vector<std::string> own = targetPage.canonicalTargets();
        if (own.size() != 1)
            return std::nullopt;
        const std::string& next = own.front();
        // Only one further step is followed. With A naming B and B naming C, A gets the finding;
        // if B names itself or points back to A, there is no chain to report here.
        if (next == targetPage.url || next == targetPage.finalURL || next == page.url ||
            next == page.finalURL)
            return std::nullopt;
        return finding(
            IssueCode::canonicalChain, page, target,
            canonical + " names " + next + " as its own canonical.",
            {CanonicalEvidence::targetItem(target, page),
             EvidenceItem::make("target_canonical", "The canonical's own canonical",
                                EvidenceRole::observed, CanonicalEvidence::origin(next, targetPage),
                                EvidenceValue::url(next))});
    }

    // The linking-page count of a URL; 0 for one no page links to.
    std::int64_t linkingPages(const std::string& url) const {
        // A plain find, since operator[] would insert an entry and can't be used in a const
        // method.
        const auto found = m_linkingPages.find(url);
        return found == m_linkingPages.end() ? 0 : found->second;
    }

    const URL& m_startURL;
    CrawlScope m_scope;
    const CrawlFacts& m_facts;
    // The keys here and in the blocked set are views of strings owned by the pages and the facts;
    // the linking-page counts own theirs.
    std::unordered_map<std::string_view, const PageSnapshot*> m_pages;
    std::unordered_set<std::string_view> m_blocked;
    SitemapMembership m_membership;
    std::unordered_map<std::string, std::int64_t> m_linkingPages;
};

} // namespace

std::vector<Finding> SiteAnalyzer::checkCanonicalTargets(const std::vector<PageSnapshot>& pages,
                                                         const URL& startURL, CrawlScope scope,
                                                         const CrawlFacts& facts) const {
    const CanonicalTargetCheck check(pages, startURL, scope, facts);
    std::vector<Finding> findings;
    for (const PageSnapshot& page : pages) {
        // Only successful HTML pages are judged for their canonicals; the others still serve as
        // targets. Findings follow page order, and within a page come the target findings, then
        // the sitemap one, then the link one.
        if (isHTMLPage(page))
            check.judge(page, findings);
    }
    return findings;
}

} // namespace vantorel
