// The canonical target checks: where the canonicals of the crawled HTML
// pages point, judged by what the crawl learned about those URLs, and
// sitemaps that list a page whose canonical is another URL.

#include <VantorelAnalysis/Evidence/CanonicalEvidence.h>
#include <VantorelAnalysis/Evidence/HTMLOrigin.h>
#include <VantorelAnalysis/Site/SiteAnalyzer.h>
#include <VantorelCore/Sitemaps/SitemapMembership.h>
#include <VantorelCore/Text/Numbers.h>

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

class CanonicalTargetCheck {
public:
    CanonicalTargetCheck(const std::vector<PageSnapshot>& pages, const CrawlFacts& facts)
        : m_facts(facts)
        , m_blocked(facts.blockedByRobots.begin(), facts.blockedByRobots.end())
        , m_membership(facts.sitemaps) {
        for (const PageSnapshot& page : pages)
            m_pages[page.url] = &page;
    }

    void judge(const PageSnapshot& page, std::vector<Finding>& findings) const {
        const std::vector<std::string> targets = page.canonicalTargets();
        for (const std::string& target : targets) {
            if (target == page.url || target == page.finalURL)
                continue;
            if (auto found = judgeTarget(page, target))
                findings.push_back(std::move(*found));
        }
        if (targets.size() != 1 || targets.front() == page.url || targets.front() == page.finalURL)
            return;
        const std::string& target = targets.front();
        const auto& listedIn = m_membership.sitemaps(page.url);
        if (!listedIn.empty()) {
            findings.push_back(finding(
                IssueCode::sitemapURLNotCanonical, page, target,
                "Listed in " + listedIn.front() + ", but its canonical is " + target + ".",
                {EvidenceItem::make("listed_in", "Listed in", EvidenceRole::observed,
                                    EvidenceOrigin::sitemap, EvidenceValue::urlList(listedIn)),
                 CanonicalEvidence::targetItem(target, page)}));
        }
    }

private:
    static Finding finding(IssueCode code, const PageSnapshot& page, const std::string& target,
                           std::string detail, std::vector<EvidenceItem> evidence) {
        return Finding::make(code, page.url, target, std::move(detail),
                             page.wasRendered() ? EvidenceSource::renderedHTML
                                                : EvidenceSource::rawHTML,
                             FindingEvidence{std::move(evidence)});
    }

    // The first case that applies, if any.
    std::optional<Finding> judgeTarget(const PageSnapshot& page, const std::string& target) const {
        const std::string canonical = "The canonical " + target;
        const auto found = m_pages.find(target);
        if (found == m_pages.end()) {
            if (!m_blocked.contains(target))
                return std::nullopt;
            return finding(IssueCode::canonicalTargetBlocked, page, target,
                           canonical + " is disallowed by robots.txt, so the scan (like a search "
                                       "engine) didn't fetch it.",
                           CanonicalEvidence::targetBlockedItems(target, page, m_facts));
        }
        const PageSnapshot& targetPage = *found->second;
        const std::int64_t status = targetPage.statusCode;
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
        if (status > 299 || !targetPage.redirects.empty()) {
            const std::string detail =
                targetPage.isSuccess()
                    ? canonical + " redirects to " + targetPage.finalURL + "."
                    : canonical + " redirects without reaching a page (stopped at HTTP " +
                          integerText(status) + ").";
            return finding(IssueCode::canonicalTargetRedirect, page, target, detail,
                           CanonicalEvidence::targetRedirectItems(target, targetPage, page));
        }
        if (!targetPage.contentType)
            return std::nullopt;
        if (targetPage.isHTML() && targetPage.isNoindexInAnyVersion()) {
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

    const CrawlFacts& m_facts;
    std::unordered_map<std::string_view, const PageSnapshot*> m_pages;
    std::unordered_set<std::string_view> m_blocked;
    SitemapMembership m_membership;
};

} // namespace

std::vector<Finding> SiteAnalyzer::checkCanonicalTargets(const std::vector<PageSnapshot>& pages,
                                                         const URL&, CrawlScope,
                                                         const CrawlFacts& facts) const {
    const CanonicalTargetCheck check(pages, facts);
    std::vector<Finding> findings;
    for (const PageSnapshot& page : pages) {
        if (isHTMLPage(page))
            check.judge(page, findings);
    }
    return findings;
}

} // namespace vantorel
