#pragma once

// What robots.txt says about one URL for the search crawlers, as the site
// checks share it: the verdicts that count as a block, and the verdicts as
// evidence records. A whole-site disallow and an unreachable file never
// count as a block here: the robots.txt file checks report each once per
// file, so the URL checks do not repeat them for every URL. Pure functions;
// none fails.

#include <VantorelCore/CrawlFacts/CrawlFacts.h>
#include <VantorelCore/Findings/EvidenceValue.h>
#include <VantorelCore/Robots/RobotsVerdict.h>

#include <string>
#include <string_view>
#include <vector>

namespace vantorel {

// Googlebot's, then Bingbot's verdict when it disallows the URL by a rule
// that is not a whole-site disallow of a file that was reached; zero, one or
// two verdicts.
std::vector<RobotsVerdict> blockingRobotsVerdicts(const CrawlFacts& facts, std::string_view url);

// With `includingCanonical`, first the verdict for the crawl's own token when
// a robots.txt fact covers the URL; then Googlebot's and Bingbot's verdicts,
// allowed and unreachable ones included. Empty when no fact covers the URL.
std::vector<EvidenceRecord> robotsVerdictRecords(const CrawlFacts& facts, std::string_view url,
                                                 bool includingCanonical);

// The verdicts' explanations joined with "; ".
std::string verdictExplanations(const std::vector<RobotsVerdict>& verdicts);

// Whether some robots.txt fact holds parsed rules: without one no URL can be
// blocked and no two crawlers can disagree.
bool hasParsedRobotsRules(const CrawlFacts& facts);

// Whether the robots.txt of the URL's origin disallows the whole site for
// the crawler.
bool disallowsEverything(const CrawlFacts& facts, const URL& url, SearchCrawler crawler);

} // namespace vantorel
