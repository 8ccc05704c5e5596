#include <VantorelCore/Comparison/ScanComparison.h>
#include <VantorelCore/HTTPFacts/ResourceIssueCodes.h>

#include <algorithm>
#include <gtest/gtest.h>
#include <random>

namespace vantorel {
namespace {

Finding finding(IssueCode code, std::string url, std::string subject = "",
                std::string detail = "detail") {
    return Finding::make(code, std::move(url), std::move(subject), std::move(detail));
}

// The head scan re-checked everything but resources, as when its resource
// checks did not run; what it found is new.
bool checkedUnlessResource(const Finding& finding, bool inBase) {
    return !inBase || !resourceKind(finding.code).has_value();
}

bool always(const Finding&, bool) {
    return true;
}

bool never(const Finding&, bool) {
    return false;
}

TEST(ScanComparison, SortsTwoScansIntoResolvedIntroducedPersistingAndNotChecked) {
    const auto titleGone = finding(IssueCode::titleMissing, "https://a.test/a");
    const auto imageGone = finding(IssueCode::imageBroken, "https://a.test/logo.png");
    const auto h1Before = finding(IssueCode::h1Missing, "https://a.test/c", "", "old detail");
    auto h1After = finding(IssueCode::h1Missing, "https://a.test/c", "", "new detail");
    h1After.severity = Severity::info;
    const auto hreflangOld = finding(IssueCode::hreflangInvalid, "https://a.test/d", "en_GB");
    const auto hreflangNew = finding(IssueCode::hreflangInvalid, "https://a.test/d", "en-gb");
    const auto introduced = finding(IssueCode::httpServerError, "https://a.test/e");

    const auto comparison =
        ScanComparison::make({titleGone, imageGone, h1Before, hreflangOld},
                             {h1After, hreflangNew, introduced}, checkedUnlessResource);
    EXPECT_EQ(comparison.resolved, (std::vector<Finding>{titleGone, hreflangOld}));
    EXPECT_EQ(comparison.notChecked, (std::vector<Finding>{imageGone}));
    // The head scan's version, with its changed severity and detail.
    EXPECT_EQ(comparison.persisting, (std::vector<Finding>{h1After}));
    // Another subject is another problem.
    EXPECT_EQ(comparison.introduced, (std::vector<Finding>{introduced, hreflangNew}));
}

TEST(ScanComparison, EdgeListsAndPredicates) {
    const auto a = finding(IssueCode::titleMissing, "https://a.test/a");
    const auto b = finding(IssueCode::h1Missing, "https://a.test/b");
    const struct {
        const char* name;
        std::vector<Finding> base;
        std::vector<Finding> head;
        bool (*decided)(const Finding&, bool);
        ScanComparison expected;
    } cases[] = {
        {"both empty", {}, {}, always, {}},
        {"empty base", {}, {b, a}, always, {.introduced = {a, b}}},
        {"empty head", {b, a}, {}, always, {.resolved = {a, b}}},
        {"never decided", {b, a}, {b}, never, {.persisting = {b}, .notChecked = {a}}},
        {"never decided, either way", {a}, {b}, never, {.notChecked = {a, b}}},
    };
    for (const auto& [name, base, head, decided, expected] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ScanComparison::make(base, head, decided), expected);
    }
}

TEST(ScanComparison, RepeatedKeysCountOnceWithTheFirstFinding) {
    const auto first = finding(IssueCode::titleMissing, "https://a.test/a", "", "first");
    const auto second = finding(IssueCode::titleMissing, "https://a.test/a", "", "second");
    const auto headFirst = finding(IssueCode::h1Missing, "https://a.test/b", "", "first");
    const auto headSecond = finding(IssueCode::h1Missing, "https://a.test/b", "", "second");
    const auto comparison = ScanComparison::make({first, second}, {headFirst, headSecond}, always);
    EXPECT_EQ(comparison.resolved, (std::vector<Finding>{first}));
    EXPECT_EQ(comparison.introduced, (std::vector<Finding>{headFirst}));

    const auto both = ScanComparison::make({first, second}, {second, first}, always);
    EXPECT_EQ(both.persisting, (std::vector<Finding>{second}));
}

TEST(ScanComparison, InputOrderDoesNotChangeTheLists) {
    const auto shared = finding(IssueCode::titleMissing, "https://a.test/b");
    std::vector<Finding> base = {
        finding(IssueCode::titleMissing, "https://a.test/c"),
        shared,
        finding(IssueCode::imageBroken, "https://a.test/x.png"),
        finding(IssueCode::titleMissing, "https://a.test/a"),
        finding(IssueCode::h1Missing, "https://a.test/b", "two"),
        finding(IssueCode::h1Missing, "https://a.test/b", "one"),
        finding(IssueCode::imageBroken, "https://a.test/w.png"),
    };
    std::vector<Finding> head = {
        shared,
        finding(IssueCode::h1Missing, "https://a.test/b", "one"),
        finding(IssueCode::titleMissing, "https://a.test/d"),
        finding(IssueCode::httpServerError, "https://a.test/"),
        finding(IssueCode::titleMissing, "https://a.test/a", "other"),
    };
    const auto expected = ScanComparison::make(base, head, checkedUnlessResource);
    ASSERT_FALSE(expected.resolved.empty());
    ASSERT_FALSE(expected.persisting.empty());
    ASSERT_FALSE(expected.introduced.empty());
    ASSERT_FALSE(expected.notChecked.empty());
    // Report order: severity first (the server error is critical).
    EXPECT_EQ(expected.introduced.front().code, IssueCode::httpServerError);

    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round) {
        std::shuffle(base.begin(), base.end(), random);
        std::shuffle(head.begin(), head.end(), random);
        SCOPED_TRACE(round);
        EXPECT_EQ(ScanComparison::make(base, head, checkedUnlessResource), expected);
    }
}

TEST(ScanComparison, JSONFormNeedsEveryList) {
    const ScanComparison comparison{
        .resolved = {finding(IssueCode::titleMissing, "https://a.test/a")},
        .notChecked = {finding(IssueCode::imageBroken, "https://a.test/x.png")}};
    const Json json = comparison.toJSON();
    EXPECT_EQ(json["introduced"], Json::array());
    EXPECT_EQ(json["resolved"][0], comparison.resolved[0].toJSON());
    EXPECT_EQ(ScanComparison::fromJSON(json), comparison);
    for (const char* key : {"resolved", "introduced", "persisting", "notChecked"}) {
        SCOPED_TRACE(key);
        Json missing = json;
        missing.erase(key);
        EXPECT_THROW(ScanComparison::fromJSON(missing), DecodeError);
    }
}

} // namespace
} // namespace vantorel
