// The stored forms of a finding and of its evidence, key by key; an evidence
// item once for every kind of value, since "type" decides what "value" holds.

#include <Tests/Support/StoredFormAssertions.h>
#include <VantorelCore/Findings/Finding.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

using testing::matchesStoredForm;
using testing::samplesOf;
using testing::StoredForm;
using testing::StoredType;
using enum testing::StoredType;

EvidenceItem item(EvidenceValue value, bool complete) {
    EvidenceItem built{.key = "title_length",
                       .label = "Title length",
                       .role = EvidenceRole::measured,
                       .origin = EvidenceOrigin::renderedHTML,
                       .value = std::move(value)};
    if (complete) {
        built.unit = EvidenceUnit::characters;
        built.length = 20000;
        built.truncated = true;
    }
    return built;
}

StoredForm itemForm(const char* kind, const EvidenceValue& value, StoredType valueType) {
    return {
        .record = std::string("EvidenceItem with a ") + kind + " value",
        .samples = samplesOf(item(value, true), item(value, false)),
        .always = {{"key", text},
                   {"label", text},
                   {"role", text},
                   {"origin", text},
                   {"type", text},
                   {"value", valueType}},
        .ifPresent = {{"unit", text}, {"length", integer}, {"truncated", boolean}},
        .rawValues = {"/role", "/origin", "/type", "/unit"},
    };
}

std::vector<StoredForm> findingForms() {
    const FindingEvidence evidence{
        .items = {item(EvidenceValue::text("Home"), true), item(EvidenceValue::integer(4), false)}};
    return {
        {
            .record = "Finding",
            .samples = samplesOf(Finding{.code = IssueCode::mixedContent,
                                         .severity = Severity::warning,
                                         .url = "https://example.com/",
                                         .subject = "http://example.com/i.png",
                                         .detail = "An image loads over http.",
                                         .source = EvidenceSource::rawVsRendered,
                                         .evidence = evidence},
                                 Finding{.code = IssueCode::titleMissing,
                                         .severity = Severity::high,
                                         .url = "https://example.com/"}),
            .always = {{"code", text},
                       {"severity", text},
                       {"url", text},
                       {"subject", text},
                       {"detail", text}},
            .ifPresent = {{"source", text}, {"evidence", object}},
            .rawValues = {"/code", "/severity", "/source"},
        },
        {
            .record = "FindingEvidence",
            .samples = samplesOf(evidence, FindingEvidence{}),
            .always = {{"items", array}},
            .skipsUnreadableElements = {"items"},
        },
        itemForm("text", EvidenceValue::text("Home"), text),
        itemForm("integer", EvidenceValue::integer(-3), integer),
        itemForm("number", EvidenceValue::number(0.25), number),
        itemForm("bool", EvidenceValue::boolean(false), boolean),
        itemForm("url", EvidenceValue::url("https://example.com/a"), text),
        itemForm("text_list", EvidenceValue::textList({"a", "b"}), array),
        itemForm("url_list", EvidenceValue::urlList({"https://example.com/"}), array),
        itemForm("records",
                 EvidenceValue::records({{{"url", EvidenceScalar::text("/a")},
                                          {"count", EvidenceScalar::integer(2)},
                                          {"nofollow", EvidenceScalar::boolean(true)},
                                          {"anchor", EvidenceScalar::null()}}}),
                 array),
    };
}

TEST(FindingStoredForms, KeysAreWrittenAndReadAsTheirFormsSay) {
    for (const auto& form : findingForms())
        EXPECT_TRUE(matchesStoredForm(form)) << form.record;
}

} // namespace
} // namespace vantorel
