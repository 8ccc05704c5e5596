#pragma once

// The hreflang value checks of one page: code and href problems, a language
// named twice, a URL under several languages, a missing x-default. Run at the
// end of the page analyzer's hreflang check, only for pages with alternates;
// nothing when the hreflang checks are off.

#include <VantorelAnalysis/Configuration/AnalyzerConfiguration.h>
#include <VantorelCore/Findings/EvidenceItem.h>
#include <VantorelCore/Findings/Finding.h>
#include <VantorelCore/Page/PageSnapshot.h>
#include <VantorelCore/Site/HreflangProblem.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vantorel {

std::vector<Finding> checkHreflangValues(const PageSnapshot& page,
                                         const AnalyzerConfiguration& configuration);

// The phrases that say what is wrong with a value as written, one per
// problem in order, joined with "; ".
std::string hreflangProblemSummary(const std::vector<HreflangProblem>& problems,
                                   std::string_view value);

// A key with the distinct items paired with it.
struct HreflangGroup {
    std::string key;
    std::vector<std::string> items;
    bool operator==(const HreflangGroup&) const = default;
};

// Groups (key, item) pairs by key, keys and each key's items in the order of
// their first pair; a pair that repeats an earlier one exactly is dropped.
std::vector<HreflangGroup>
groupedDistinctPairs(const std::vector<std::pair<std::string, std::string>>& pairs);

// The first three values, quoted and cut to 60 characters, joined with ", ",
// then " and N more" for the rest.
std::string quotedHreflangValues(const std::vector<std::string>& values);

std::vector<EvidenceItem> hreflangDuplicateLanguageEvidence(const std::string& value,
                                                            const std::vector<std::string>& urls,
                                                            EvidenceOrigin origin);
std::vector<EvidenceItem>
hreflangXDefaultEvidence(const std::vector<PageSnapshot::HreflangAlternate>& alternates,
                         EvidenceOrigin origin);

} // namespace vantorel
