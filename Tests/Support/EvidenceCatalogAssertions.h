#pragma once

// Analyzer tests assert with these that every finding they produce carries
// the evidence keys the evidence catalog lists for its code, so that checks
// and catalog can't drift apart:
//
//     EXPECT_TRUE(matchesEvidenceCatalog(finding));
//     EXPECT_TRUE(allMatchEvidenceCatalog(analyzer.analyze(page)));

#include <VantorelCore/Findings/Finding.h>

#include <gtest/gtest.h>
#include <vector>

namespace vantorel::testing {

// On failure, says what the catalog expects and what the finding carries.
::testing::AssertionResult matchesEvidenceCatalog(const Finding& finding);

// Fails with one line per finding that doesn't match.
::testing::AssertionResult allMatchEvidenceCatalog(const std::vector<Finding>& findings);

} // namespace vantorel::testing
