#pragma once

// A small scan for the issues screen's tests: three pages (one of them not
// indexable), one finding of each severity, an agent-readiness finding, a
// site-wide finding and a finding on a URL without a page record.

#include <VantorelCore/Findings/Finding.h>
#include <VantorelCore/Findings/IssueDescriptor.h>
#include <VantorelModel/App/ScanContent.h>

#include <string>

namespace vantorel::testing {

inline Finding issueFinding(IssueCode code, std::string url, std::string detail,
                            std::string subject = {}) {
    Finding finding;
    finding.code = code;
    finding.severity = descriptor(code).severity;
    finding.url = std::move(url);
    finding.subject = std::move(subject);
    finding.detail = std::move(detail);
    return finding;
}

inline ScanContent issuesContent(std::vector<Finding> findings) {
    ScanContent content;
    content.findings = std::move(findings);
    content.indexability["https://site.test/"] = PageIndexability{};
    content.indexability["https://site.test/a"] = PageIndexability{};
    content.indexability["https://site.test/b"] =
        PageIndexability::withReasons({PageIndexability::Reason::noindex});
    return content;
}

// Positions: 0 warning h1 on /b (not indexable), 1 critical title on /a,
// 2 info long title on /a, 3 high sitemap (no page), 4 warning agent
// readiness on robots.txt, 5 warning site-wide JavaScript on /.
inline ScanContent issuesFixture() {
    return issuesContent({
        issueFinding(IssueCode::h1Missing, "https://site.test/b", "The page has no <h1>."),
        issueFinding(IssueCode::titleMissing, "https://site.test/a", "No <title> element."),
        issueFinding(IssueCode::titleTooLong, "https://site.test/a", "The title has 80 characters.",
                     "<b>x</b> and a long title"),
        issueFinding(IssueCode::sitemapInvalid, "https://site.test/sitemap.xml",
                     "Line 3: mismatched tag."),
        issueFinding(IssueCode::agentAISearchDisallowed, "https://site.test/robots.txt",
                     "OAI-SearchBot is disallowed."),
        issueFinding(IssueCode::jsSiteReliesOnJavaScript, "https://site.test/",
                     "4 of 10 compared pages depend on JavaScript."),
    });
}

} // namespace vantorel::testing
