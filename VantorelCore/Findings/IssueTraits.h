#pragma once

// What the code base asks of an issue code besides its descriptor, as the
// code's row in IssueCatalog.inc states it.

#include <VantorelCore/Findings/IssueCode.h>
#include <VantorelCore/Findings/Severity.h>
#include <VantorelCore/Support/RawValueEnum.h>

#include <array>
#include <optional>
#include <string_view>

namespace vantorel {

// What a scan must have read for a finding of a code to say anything,
// whether the scan has the finding or not. A comparison counts a finding as
// resolved or new only where both scans read what decides it.
enum class IssueBasis {
    // The page at the finding's URL as it answered: any HTTP status but a
    // withheld page (401, 403, 429, 5xx), never a fetch without a response.
    page,
    // The URL's answer itself, a failure or a withheld page included: the
    // finding is the observation that the page could not be read.
    answer,
    // The answers of fetches every scan that runs to its end makes
    // (robots.txt, the sitemaps, the site's network): their failures, and
    // the robots.txt rules that stop a crawl before it reads any page.
    siteAnswer,
    // What robots.txt, the sitemaps, the agent files and the probes say:
    // read by a scan that ran to its end and read at least one page.
    siteFiles,
    // The page as Chromium rendered it: beside its served HTML, or the
    // resources it loaded while rendering.
    rendering,
    // Whether Chromium could render the page at all.
    renderAttempt,
    // The page and the other URLs its evidence names (decidingURLKeys): a
    // link's target, a duplicate's partners, a canonical or hreflang target.
    otherURLs,
    // Every page and link the crawl could reach: inbound links, orphans,
    // what no page has, what the crawl did not reach.
    wholeCrawl,
    // The resource checks of the URL, or of the page's resources.
    resourceCheck,
};

template <>
struct EnumTable<IssueBasis> {
    static constexpr std::array entries{
        EnumEntry{IssueBasis::page, "page"},
        EnumEntry{IssueBasis::answer, "answer"},
        EnumEntry{IssueBasis::siteAnswer, "site_answer"},
        EnumEntry{IssueBasis::siteFiles, "site_files"},
        EnumEntry{IssueBasis::rendering, "rendering"},
        EnumEntry{IssueBasis::renderAttempt, "render_attempt"},
        EnumEntry{IssueBasis::otherURLs, "other_urls"},
        EnumEntry{IssueBasis::wholeCrawl, "whole_crawl"},
        EnumEntry{IssueBasis::resourceCheck, "resource_check"},
    };
};

struct IssueTraits {
    bool siteCondition = false;
    bool siteWide = false;
    bool javaScriptDependencySignal = false;
    bool agentRelevant = false;
    bool wholeLinkGraph = false;
    IssueBasis basis = IssueBasis::page;
    // For otherURLs: the evidence keys whose URLs decide the finding beside
    // its own page; "key.cell" names a cell of a records item.
    std::array<std::string_view, 3> decidingURLKeys{};
    // The second severity a check may give a finding of the code; the
    // default severity is always allowed.
    std::optional<Severity> alsoAllowed;

    bool operator==(const IssueTraits&) const = default;
};

const IssueTraits& issueTraits(IssueCode code);

} // namespace vantorel
