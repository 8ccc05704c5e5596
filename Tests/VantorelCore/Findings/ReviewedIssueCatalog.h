#pragma once

// The reviewed catalog (Golden/issue-catalog.json, which
// IssueCatalogGolden.EveryCodeAsTheSystemDescribesIt keeps equal to the
// catalog), for tests that count or place codes: their figures come from the
// one reviewed file, so a new row is reviewed there and nowhere else.

#include <Tests/Support/SourcePaths.h>
#include <VantorelCore/JSON/JSON.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace vantorel::testing {

inline std::filesystem::path reviewedIssueCatalogPath() {
    return sourceDirectory() / "Tests/VantorelCore/Findings/Golden/issue-catalog.json";
}

inline const Json& reviewedIssueCatalog() {
    static const Json catalog = Json::parse(readFile(reviewedIssueCatalogPath()));
    return catalog;
}

// Every code's entry, in declaration order.
inline const Json& reviewedCodes() {
    return reviewedIssueCatalog().at("codes");
}

inline std::vector<std::string> reviewedRawValues() {
    std::vector<std::string> raws;
    for (const Json& code : reviewedCodes())
        raws.push_back(code.at("raw_value").get<std::string>());
    return raws;
}

// How many codes' entries the predicate holds for.
inline int reviewedCount(const std::function<bool(const Json&)>& holds) {
    int count = 0;
    for (const Json& code : reviewedCodes())
        count += holds(code) ? 1 : 0;
    return count;
}

} // namespace vantorel::testing
