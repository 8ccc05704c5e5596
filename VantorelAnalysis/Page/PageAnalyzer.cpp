/*
 * Collects the findings of one page by running the checks one after another and moving their
 * results into a single list. Two early exits shape the path: an unsuccessful page stops after the
 * status, redirect and URL checks, and a page that is not HTML stops after the noindex and
 * nosnippet checks. For HTML, a first group gathers in its own list so that it can be stamped with
 * the version of the page it was judged on, while the later checks add straight to the final list.
 * Each exit sorts before returning.
 */
#include <VantorelAnalysis/MixedContent/MixedContentCheck.h>
#include <VantorelAnalysis/Page/PageAnalyzer.h>
#include <VantorelAnalysis/RenderedContent/JavaScriptRenderingChecks.h>
#include <VantorelAnalysis/ResponseSize/ResponseSizeChecks.h>
#include <VantorelAnalysis/SocialCards/SocialCardChecks.h>
#include <VantorelAnalysis/StructuredData/StructuredDataPolicyChecks.h>
#include <VantorelAnalysis/StructuredData/StructuredDataTypeChecks.h>
#include <VantorelCore/StructuredData/StructuredDataDocument.h>

#include <iterator>
#include <utility>

namespace vantorel {

namespace {

void append(std::vector<Finding>& to, std::vector<Finding> findings) {
    to.insert(to.end(), std::make_move_iterator(findings.begin()),
              std::make_move_iterator(findings.end()));
}

// Lets a check that reports at most one finding be appended like the others; an empty optional
// adds nothing.
void append(std::vector<Finding>& to, std::optional<Finding> finding) {
    if (finding)
        to.push_back(std::move(*finding));
}

} // namespace

std::vector<Finding> PageAnalyzer::analyze(const PageSnapshot& page) const {
    // Without templates the soft-404 and thin-content checks still run on an HTML page, with an
    // empty list.
    return analyze(page, {});
}

std::vector<Finding>
PageAnalyzer::analyze(const PageSnapshot& page,
                      const std::vector<MissingPageTemplate>& missingPageTemplates) const {
    std::vector<Finding> all;
    append(all, checkStatus(page));
    append(all, checkRedirectClassification(page));
    append(all, checkURL(page));
    append(all, checkURLHygiene(page));
    if (!page.isSuccess())
        return Finding::sorted(std::move(all));

    const bool html = page.isHTML();
    // HTML pages skip this block because both checks run in the content group below; running them
    // here as well would report the same noindex twice.
    if (!html) {
        // The combination check only explains a noindex this check reported.
        if (auto noindex = checkPageNoindex(page)) {
            all.push_back(std::move(*noindex));
            append(all, checkNoindexCombination(page));
        }
    }
    append(all, checkAgentNosnippet(page));
    if (!html)
        return Finding::sorted(std::move(all));

    // The main HTML checks are judged on one version of the page; their
    // findings say which.
    std::vector<Finding> content;
    append(content, checkTitleAndDescription(page));
    append(content, checkCanonicals(page));
    append(content, checkHeadings(page));
    append(content, checkImageAlt(page));
    if (!page.hreflang.empty())
        append(content, checkHreflang(page));
    append(content, checkJSONLD(page));
    if (configuration.structuredDataTypes) {
        append(content,
               StructuredDataDocument::withDocument(
                   page.jsonLD, page.finalURL, [&](const StructuredDataDocument& document) {
                       return checkStructuredDataTypes(document, page, configuration);
                   }));
    }
    append(content, checkStructuredDataPolicies(page, configuration));
    append(content, checkPageNoindex(page));
    append(content, checkRobotsDirectives(page));
    append(content, checkNoindexCombination(page));
    append(content, checkDirectiveInHTMLAndHeader(page));
    append(content, checkCanonicalHTTPToHTTPS(page));
    append(content, checkDocumentElements(page));
    // One source covers the whole group. Findings that went into the final list directly, before
    // or after this loop, are not stamped here.
    const EvidenceSource source =
        page.wasRendered() ? EvidenceSource::renderedHTML : EvidenceSource::rawHTML;
    for (Finding& finding : content)
        all.push_back(finding.withSource(source));

    append(all, checkSoft404(page, missingPageTemplates));
    append(all, checkThinContent(page, missingPageTemplates));
    append(all, checkJavaScriptRendering(page, configuration));
    append(all, checkEmailProtection(page));
    append(all, checkMetaRefresh(page));
    append(all, checkMultipleTitleAndDescription(page));
    append(all, checkSocialCards(page, configuration));
    append(all, checkResponseSize(page, configuration));
    append(all, checkMixedContent(page, configuration));
    append(all, checkLinkCrawlability(page));
    append(all, checkPageHygiene(page));
    return Finding::sorted(std::move(all));
}

} // namespace vantorel
