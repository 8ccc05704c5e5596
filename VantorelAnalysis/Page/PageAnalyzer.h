#pragma once

// Turns one page snapshot into the findings about that page: status,
// redirects and URL for every page, the header checks for every 2xx page and
// the content checks for 2xx HTML pages, in one fixed order, then sorted
// into report order.
//
// A plain value: analyze() reads only its arguments and the configuration
// (and the current time when the configuration has no reference date), so
// one analyzer may serve several scans on several threads at once. No check
// fails; a value the snapshot lacks makes the check that needs it report
// nothing.
//
// The checks are members split over files by topic (PageAnalyzer*.cpp); the
// checks of the neighbouring topics (hreflang values, mixed content,
// response size, rendered content, structured data, social cards) are free
// functions in their own folders.

#include <VantorelAnalysis/Configuration/AnalyzerConfiguration.h>
#include <VantorelCore/Findings/Finding.h>
#include <VantorelCore/Page/MissingPageTemplate.h>
#include <VantorelCore/Page/PageSnapshot.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel {

struct PageAnalyzer {
    AnalyzerConfiguration configuration;

    PageAnalyzer() = default;
    explicit PageAnalyzer(AnalyzerConfiguration configuration_)
        : configuration(std::move(configuration_)) {}

    // The templates are the site's answers to made-up URLs that can identify
    // soft 404s; only the soft-404 and thin-content checks read them.
    std::vector<Finding>
    analyze(const PageSnapshot& page,
            const std::vector<MissingPageTemplate>& missingPageTemplates) const;
    std::vector<Finding> analyze(const PageSnapshot& page) const;

    // --- Every page ---------------------------------------------------------
    std::vector<Finding> checkStatus(const PageSnapshot& page) const;
    // Exactly one finding; for a page whose final status is 300 to 399.
    Finding checkRedirectStop(const PageSnapshot& page) const;
    std::vector<Finding> checkRedirectChain(const PageSnapshot& page) const;
    std::vector<Finding> checkRedirectClassification(const PageSnapshot& page) const;
    std::vector<Finding> checkURL(const PageSnapshot& page) const;
    std::vector<Finding> checkURLHygiene(const PageSnapshot& page) const;

    // --- Every 2xx page -----------------------------------------------------
    std::optional<Finding> checkPageNoindex(const PageSnapshot& page) const;
    std::vector<Finding> checkNoindexCombination(const PageSnapshot& page) const;
    std::vector<Finding> checkAgentNosnippet(const PageSnapshot& page) const;

    // --- 2xx HTML pages -----------------------------------------------------
    std::vector<Finding> checkTitleAndDescription(const PageSnapshot& page) const;
    std::vector<Finding> checkCanonicals(const PageSnapshot& page) const;
    std::vector<Finding> checkHeadings(const PageSnapshot& page) const;
    std::vector<Finding> checkImageAlt(const PageSnapshot& page) const;
    std::vector<Finding> checkHreflang(const PageSnapshot& page) const;
    std::vector<Finding> checkJSONLD(const PageSnapshot& page) const;
    std::vector<Finding> checkRobotsDirectives(const PageSnapshot& page) const;
    std::vector<Finding> checkDirectiveInHTMLAndHeader(const PageSnapshot& page) const;
    std::vector<Finding> checkCanonicalHTTPToHTTPS(const PageSnapshot& page) const;
    std::vector<Finding> checkDocumentElements(const PageSnapshot& page) const;
    std::optional<Finding>
    checkSoft404(const PageSnapshot& page,
                 const std::vector<MissingPageTemplate>& missingPageTemplates) const;
    std::optional<Finding>
    checkThinContent(const PageSnapshot& page,
                     const std::vector<MissingPageTemplate>& missingPageTemplates) const;
    std::vector<Finding> checkEmailProtection(const PageSnapshot& page) const;
    std::vector<Finding> checkMetaRefresh(const PageSnapshot& page) const;
    std::vector<Finding> checkMultipleTitleAndDescription(const PageSnapshot& page) const;
    std::vector<Finding> checkLinkCrawlability(const PageSnapshot& page) const;
    std::vector<Finding> checkPageHygiene(const PageSnapshot& page) const;

    // Whether an href names a scheme ("mailto:", "https:", …) before any
    // "/", "?" or "#".
    static bool hasURLScheme(std::string_view href);
};

// " Reached after 2 redirects: … ." for a page reached through redirects,
// empty otherwise; it begins with a space so that it can follow a sentence.
std::string redirectReachNote(const PageSnapshot& page);

} // namespace vantorel
