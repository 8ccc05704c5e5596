// A loaded scan's findings come without their evidence, which stays in its
// stored text until a finding is shown.

#include <VantorelModel/App/ScanContent.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

FindingEvidence lengthEvidence(std::int64_t length) {
    return FindingEvidence{
        {EvidenceItem::make("length", "Length", EvidenceRole::measured, EvidenceOrigin::rawHTML,
                            EvidenceValue::integer(length), EvidenceUnit::characters)}};
}

TEST(ScanContent, AFindingComesWithTheEvidenceItsStoredTextReadsAs) {
    const Finding bare = Finding::make(IssueCode::titleTooLong, "https://site.test/", "", "Long");
    Finding withEvidence = bare;
    withEvidence.evidence = lengthEvidence(80);
    struct Case {
        const char* name;
        Finding listed;
        std::vector<std::optional<std::string>> texts;
        std::optional<FindingEvidence> evidence;
    };
    const Case cases[] = {
        {"stored text", bare, {lengthEvidence(80).jsonText()}, lengthEvidence(80)},
        {"no stored evidence", bare, {std::nullopt}, std::nullopt},
        {"empty text", bare, {std::string()}, std::nullopt},
        {"text that is no evidence", bare, {std::string("{\"items\":3}")}, std::nullopt},
        // Content made in memory keeps the evidence its findings carry.
        {"no texts at all", withEvidence, {}, lengthEvidence(80)},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        ScanContent content;
        content.findings = {row.listed};
        content.evidenceTexts = row.texts;
        Finding expected = bare;
        expected.evidence = row.evidence;
        EXPECT_EQ(content.finding(0), expected);
        EXPECT_EQ(content.findings.front(), row.listed);
    }
}

} // namespace
} // namespace vantorel
