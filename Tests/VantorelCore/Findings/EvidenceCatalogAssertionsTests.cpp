#include <Tests/Support/EvidenceCatalogAssertions.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

using testing::allMatchEvidenceCatalog;
using testing::matchesEvidenceCatalog;

EvidenceItem keyed(std::string key) {
    return EvidenceItem::make(std::move(key), "Label", EvidenceRole::observed, EvidenceOrigin::url,
                              EvidenceValue::integer(1));
}

TEST(EvidenceCatalogAssertions, PassesMatchingFindingsAndExplainsTheOthers) {
    const auto good = Finding::make(
        IssueCode::titleTooLong, "https://a.test/", "", "d", std::nullopt,
        FindingEvidence{{keyed("title"), keyed("title_length"), keyed("max_title_length")}});
    EXPECT_TRUE(matchesEvidenceCatalog(good));

    const auto misordered = Finding::make(
        IssueCode::titleTooLong, "https://a.test/x", "", "d", std::nullopt,
        FindingEvidence{{keyed("title_length"), keyed("title"), keyed("max_title_length")}});
    const auto result = matchesEvidenceCatalog(misordered);
    EXPECT_FALSE(result);
    const std::string message = result.message();
    EXPECT_NE(message.find("title_too_long at https://a.test/x"), std::string::npos) << message;
    EXPECT_NE(message.find("[title_length, title, max_title_length]"), std::string::npos);
    EXPECT_NE(message.find("recorded keys [title, title_length, max_title_length]"),
              std::string::npos);

    const auto sufficientWithEvidence = Finding::make(
        IssueCode::titleMissing, "u", "", "d", std::nullopt, FindingEvidence{{keyed("title")}});
    EXPECT_NE(std::string(matchesEvidenceCatalog(sufficientWithEvidence).message())
                  .find("no evidence (already sufficient)"),
              std::string::npos);

    const auto all = allMatchEvidenceCatalog({good, misordered, sufficientWithEvidence});
    EXPECT_FALSE(all);
    EXPECT_NE(std::string(all.message()).find("2 of 3 findings"), std::string::npos);
    EXPECT_TRUE(allMatchEvidenceCatalog({good}));
    EXPECT_TRUE(allMatchEvidenceCatalog({}));
}

} // namespace
} // namespace vantorel
