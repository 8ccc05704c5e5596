#pragma once

// What the code base asks of an issue code besides its descriptor, as the
// code's row in IssueCatalog.inc states it.

#include <VantorelCore/Findings/IssueCode.h>
#include <VantorelCore/Findings/Severity.h>
#include <VantorelCore/Support/RawValueEnum.h>

#include <array>
#include <cstdint>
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
    // What the site files of the kinds the code reads say (IssueSources):
    // the file at the finding's URL where it is one of them, else every
    // file of those kinds.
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

// The site files a code's findings follow beside its basis: a page checked
// against robots.txt, a sitemap's entries, the agent files, or the site's
// answer to a made-up URL. Each scan read a kind where every such file it
// asked for answered with its content (a 404 or 410 included).
enum class IssueSource {
    robotsTxt,  // the robots.txt file of every origin asked
    sitemaps,   // every sitemap asked for, and robots.txt, which names them
    agentFiles, // llms.txt, the Markdown answer and the two catalogs
    probes,     // the missing-page probe of every origin
};

template <>
struct EnumTable<IssueSource> {
    static constexpr std::array entries{
        EnumEntry{IssueSource::robotsTxt, "robots_txt"},
        EnumEntry{IssueSource::sitemaps, "sitemaps"},
        EnumEntry{IssueSource::agentFiles, "agent_files"},
        EnumEntry{IssueSource::probes, "probes"},
    };
};

// A set of IssueSource values.
class IssueSources {
public:
    constexpr IssueSources() = default;
    template <typename... Sources>
    constexpr explicit IssueSources(Sources... sources)
        : m_bits(static_cast<std::uint8_t>((0u | ... | bit(sources)))) {}

    constexpr bool contains(IssueSource source) const { return (m_bits & bit(source)) != 0; }
    constexpr bool empty() const { return m_bits == 0; }
    constexpr IssueSources operator|(IssueSources other) const {
        IssueSources joined;
        joined.m_bits = static_cast<std::uint8_t>(m_bits | other.m_bits);
        return joined;
    }

    constexpr bool operator==(const IssueSources&) const = default;

private:
    static constexpr unsigned bit(IssueSource source) {
        return 1u << static_cast<unsigned>(source);
    }

    std::uint8_t m_bits = 0;
};

struct IssueTraits {
    bool siteCondition = false;
    bool siteWide = false;
    bool javaScriptDependencySignal = false;
    bool agentRelevant = false;
    bool wholeLinkGraph = false;
    // Every row names its basis: none is assumed.
    IssueBasis basis = IssueBasis::page;
    // The site files that decide the findings beside the basis; for
    // siteFiles, the files they are about.
    IssueSources sources;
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
