/*
 * Calls PageAnalyzer's two URL checks directly on pages built from a bare URL, without going
 * through analyze. checkURL reports uppercase letters in the path and then excessive length;
 * checkURLHygiene reports runs of adjacent slashes and too many query entries, and can be switched
 * off through the configuration. The tests pin down what counts as a letter, character, run or
 * entry, the exact detail texts and the evidence items, including where long lists, paths and
 * names are cut.
 */
#include <Tests/Support/AnalysisFixtures.h>
#include <Tests/Support/EvidenceCatalogAssertions.h>
#include <Tests/VantorelAnalysis/Page/PageCheckTesting.h>
#include <VantorelAnalysis/Page/PageAnalyzer.h>

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vantorel {
namespace {

using testing::allMatchEvidenceCatalog;
using testing::codesOf;
using testing::describe;
using testing::evidenceItem;
using testing::expectSingleFinding;
using testing::htmlPage;
using testing::itemsText;

// Puts the checkURL findings before the hygiene findings and sorts nothing, so the code lists
// expected by the last test depend on this order.
std::vector<Finding> urlFindings(const PageAnalyzer& analyzer, const std::string& url) {
    std::vector<Finding> findings = analyzer.checkURL(htmlPage(url));
    const auto hygiene = analyzer.checkURLHygiene(htmlPage(url));
    findings.insert(findings.end(), hygiene.begin(), hygiene.end());
    return findings;
}

// The path is percent-decoded before it is judged, and the detail shows the decoded form. A case
// without a detail expects no finding.
TEST(PageAnalyzerURL, UppercaseIsJudgedOnTheDecodedPathOnly) {
    struct Case {
        const char* url;
        std::optional<std::string> detail;
    };
    // Decoding first matters for %2F, whose capital F is only a hex digit and not a letter of the
    // path, and for %C3%89, which holds an uppercase letter that the raw text doesn't show.
    // Capitals in the host or the query don't count. Characters without case, such as the two in
    // %E6%97%A5%E6%9C%AC, aren't uppercase even though upper-casing leaves them unchanged. The
    // byte FF is not valid UTF-8 and becomes U+FFFD, while the X after it is still found.
    const std::vector<Case> cases{
        {"https://a.example/Products/Item", "Path contains uppercase letters: /Products/Item"},
        {"https://A.EXAMPLE/products?Sort=Asc", std::nullopt},
        {"https://a.example/a%2Fb", std::nullopt},
        {"https://a.example/caf%C3%89", "Path contains uppercase letters: /caf\u00C9"},
        // "E" and a combining acute accent: one character that upper-casing keeps.
        {"https://a.example/caf%45%CC%81", "Path contains uppercase letters: /cafE\u0301"},
        {"https://a.example/stra%C3%9Fe", std::nullopt},
        {"https://a.example/%E6%97%A5%E6%9C%AC", std::nullopt},
        {"https://a.example/%FFX", "Path contains uppercase letters: /\uFFFDX"},
        {"not a url/ABC", std::nullopt},
    };
    const PageAnalyzer analyzer;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        if (const auto finding = expectSingleFinding(analyzer.checkURL(htmlPage(c.url)),
                                                     IssueCode::urlUppercase, c.detail)) {
            // The finding keeps the URL as it was passed in, with its escapes; only the detail
            // shows decoded text.
            EXPECT_EQ(finding->url, c.url);
            EXPECT_EQ(finding->subject, "");
            EXPECT_FALSE(finding->source);
        }
    }
}

TEST(PageAnalyzerURL, TooLongCountsCharactersAgainstTheLimit) {
    // 18 characters long, so 12 more reach the limit of 30 exactly and 13 more exceed it by one.
    const std::string base = "https://a.example/";
    AnalyzerConfiguration configuration;
    configuration.maxURLLength = 30;
    const PageAnalyzer analyzer(configuration);

    // A length equal to the limit is still accepted: 18 + 12 = 30.
    EXPECT_TRUE(analyzer.checkURL(htmlPage(base + std::string(12, 'x'))).empty());
    // 31 characters, 38 bytes: the limit counts characters.
    EXPECT_TRUE(analyzer
                    .checkURL(htmlPage(base + std::string(6, 'x') +
                                       "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"))
                    .size() == 1);

    const auto findings = analyzer.checkURL(htmlPage(base + std::string(13, 'x')));
    // Ends the test on any other count, because the lines below index the first finding.
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].code, IssueCode::urlTooLong);
    EXPECT_EQ(findings[0].detail, "31 characters (limit 30).");
    ASSERT_TRUE(findings[0].evidence);
    // The evidence pairs the measured length, taken from the URL, with the threshold, taken from
    // the configuration, so the 30 here must follow maxURLLength above.
    EXPECT_EQ(itemsText(findings[0].evidence->items),
              itemsText({
                  EvidenceItem::make("url_length", "URL length", EvidenceRole::measured,
                                     EvidenceOrigin::url, EvidenceValue::integer(31),
                                     EvidenceUnit::characters),
                  EvidenceItem::make("max_url_length", "Recommended maximum",
                                     EvidenceRole::threshold, EvidenceOrigin::configuration,
                                     EvidenceValue::integer(30), EvidenceUnit::characters),
              }));
    EXPECT_TRUE(allMatchEvidenceCatalog(findings));
}

// codesOf is compared without sorting, so the order in which checkURL adds its findings is part of
// the test. The URL has 21 characters against a limit of 10 and an uppercase path, so both
// findings apply.
TEST(PageAnalyzerURL, UppercaseComesBeforeTooLong) {
    AnalyzerConfiguration configuration;
    configuration.maxURLLength = 10;
    EXPECT_EQ(codesOf(PageAnalyzer(configuration).checkURL(htmlPage("https://a.example/ABC"))),
              (std::vector<std::string>{"url_uppercase", "url_too_long"}));
}

// Unlike the uppercase check, this one reads the path as written: %2F%2F is not a run. Slashes in
// the query or the fragment don't count either.
TEST(PageAnalyzerURL, DoubleSlashRunsAreFoundInThePathOnly) {
    struct Case {
        const char* url;
        std::optional<std::string> detail;
    };
    // Offsets start at 0 at the path's first slash. In //a//b the runs begin at 0 and 3, since the
    // first run takes characters 0 and 1 and the letter takes 2. Three slashes in a row are one
    // run, not two overlapping ones. The detail lists at most five runs: the long path has seven,
    // at 2, 5, 8, 11, 14, 17 and 20, so the last two appear only as "and 2 more".
    const std::vector<Case> cases{
        {"https://a.example//a//b",
         "The path //a//b has 2 runs of adjacent slashes (// at character 0, // at character 3). "
         "Not judged broken or equivalent to the single-slash path."},
        {"https://a.example/a///b",
         "The path /a///b has 1 run of adjacent slashes (/// at character 2). Not judged broken "
         "or equivalent to the single-slash path."},
        {"https://a.example/1//2//3//4//5//6//7//8",
         "The path /1//2//3//4//5//6//7//8 has 7 runs of adjacent slashes (// at character 2, // "
         "at character 5, // at character 8, // at character 11, // at character 14 and 2 more). "
         "Not judged broken or equivalent to the single-slash path."},
        {"https://a.example/a?next=//b", std::nullopt},
        {"https://a.example/a%2F%2Fb", std::nullopt},
        {"https://a.example/a#//b", std::nullopt},
    };
    const PageAnalyzer analyzer;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        expectSingleFinding(analyzer.checkURLHygiene(htmlPage(c.url)), IssueCode::urlDoubleSlash,
                            c.detail);
    }
}

TEST(PageAnalyzerURL, DoubleSlashEvidenceShowsTheRunsAndASingleSlashForm) {
    // The query is there to show that it is left out of the display URL. Its single entry is too
    // few for a finding of its own, so the slash finding stands alone.
    const auto findings = PageAnalyzer().checkURLHygiene(htmlPage("https://a.example//a//b?q=1"));
    ASSERT_EQ(findings.size(), 1u);
    ASSERT_TRUE(findings[0].evidence);
    EXPECT_EQ(
        itemsText(findings[0].evidence->items),
        itemsText({
            EvidenceItem::make("url_path", "URL path as written", EvidenceRole::observed,
                               EvidenceOrigin::url, EvidenceValue::text("//a//b")),
            EvidenceItem::make("double_slash_runs",
                               "Adjacent slashes (offset in the path, in characters as written)",
                               EvidenceRole::observed, EvidenceOrigin::url,
                               EvidenceValue::records({
                                   {{"offset", EvidenceScalar::integer(0)},
                                    {"slash_count", EvidenceScalar::integer(2)}},
                                   {{"offset", EvidenceScalar::integer(3)},
                                    {"slash_count", EvidenceScalar::integer(2)}},
                               })),
            EvidenceItem::make("double_slash_run_count", "Runs of adjacent slashes",
                               EvidenceRole::measured, EvidenceOrigin::url,
                               EvidenceValue::integer(2), EvidenceUnit::items),
            EvidenceItem::make("single_slash_display_url",
                               "Shown with single slashes (display only, query left out; not "
                               "claimed to be the same page)",
                               EvidenceRole::reference, EvidenceOrigin::url,
                               EvidenceValue::text("https://a.example/a/b")),
        }));
}

TEST(PageAnalyzerURL, ManyRunsAreCappedInTheEvidenceAndALongPathInTheDetail) {
    // Sixty copies of /ab/ make 240 characters. A run forms wherever two copies meet, which gives
    // 59 runs; the first and last slash stay single.
    std::string path;
    for (int i = 0; i < 60; ++i)
        path += "/ab/";
    const auto findings = PageAnalyzer().checkURLHygiene(htmlPage("https://a.example" + path));
    ASSERT_EQ(findings.size(), 1u);
    const EvidenceItem runs = evidenceItem(findings[0], "double_slash_runs");
    // Checked first because std::get throws if the variant holds another alternative.
    ASSERT_TRUE(std::holds_alternative<EvidenceValue::Records>(runs.value.storage));
    // The list stops at 50 records, but length keeps the full count of 59 and truncated marks the
    // cut. The separate run count must not be capped, or a reader would take 50 for the total.
    EXPECT_EQ(std::get<EvidenceValue::Records>(runs.value.storage).records.size(), 50u);
    EXPECT_EQ(runs.length, 59);
    EXPECT_EQ(runs.truncated, true);
    EXPECT_EQ(evidenceItem(findings[0], "double_slash_run_count").value,
              EvidenceValue::integer(59));
    // The detail shows the first 199 characters of the path and an ellipsis, 200 in all, while the
    // number of runs still covers the whole path.
    EXPECT_TRUE(
        findings[0].detail.starts_with("The path " + path.substr(0, 199) + "\u2026 has 59 runs"))
        << findings[0].detail;
}

// The count must exceed the maximum, not just reach it. An empty count means that no finding is
// expected.
TEST(PageAnalyzerURL, QueryEntriesAboveTheThresholdAreReportedWithoutValues) {
    struct Case {
        const char* url;
        std::int64_t maximum;
        std::optional<std::int64_t> count;
    };
    // Only & separates entries, so the URL with semicolons has a single entry. Empty pieces are
    // skipped: a=1&&b=2&&c=3& has three entries, not six. A maximum of 0 turns the check off
    // instead of reporting every query, as the four entries without a finding show.
    const std::vector<Case> cases{
        {"https://a.example/?a=1&b=2&c=3&d=4", 3, 4},
        {"https://a.example/?a=1&b=2&c=3", 3, std::nullopt},
        {"https://a.example/?a=1;b=2;c=3;d=4", 3, std::nullopt},
        {"https://a.example/?a=1&&b=2&&c=3&", 2, 3},
        {"https://a.example/?a=1&b=2&c=3&d=4", 0, std::nullopt},
        {"https://a.example/", 1, std::nullopt},
    };
    for (const auto& c : cases) {
        // The maximum is part of the trace because one URL appears twice, once with 3 and once
        // with 0.
        SCOPED_TRACE(std::string(c.url) + " above " + std::to_string(c.maximum));
        AnalyzerConfiguration configuration;
        configuration.urlHygiene = URLHygieneHeuristics{c.maximum};
        const auto findings = PageAnalyzer(configuration).checkURLHygiene(htmlPage(c.url));
        if (!c.count) {
            EXPECT_TRUE(findings.empty());
            // Without a finding there is nothing to index, so the rest of the loop body is
            // skipped.
            continue;
        }
        ASSERT_EQ(findings.size(), 1u);
        EXPECT_EQ(findings[0].code, IssueCode::urlManyParameters);
        EXPECT_EQ(findings[0].detail,
                  "The query has " + std::to_string(*c.count) +
                      " parameter entries; Vantorel reports more than " +
                      std::to_string(c.maximum) +
                      " (its own configurable heuristic, not a Google limit). Parameter values "
                      "are not recorded.");
        // The count is checked in the evidence as well as in the detail text, so the two can't
        // drift apart.
        EXPECT_EQ(evidenceItem(findings[0], "parameter_count").value,
                  EvidenceValue::integer(*c.count));
        EXPECT_TRUE(allMatchEvidenceCatalog(findings));
    }
}

// The six entries fall into three groups. bare, named= and y== have no value, as a lone extra
// equals sign doesn't count as one; =v has a value but no name; x=1 and x=2 share a name. That
// gives 3 + 1 + 2 = 6, above the default maximum of 3. Only x is listed by name, with two
// occurrences, so it is also the only distinct name: text from valueless entries is not recorded.
TEST(PageAnalyzerURL, QueryEvidenceCountsNamesBlanksAndValuelessEntries) {
    const auto findings =
        PageAnalyzer().checkURLHygiene(htmlPage("https://a.example/?bare&named=&=v&x=1&x=2&y=="));
    ASSERT_EQ(findings.size(), 1u);
    ASSERT_TRUE(findings[0].evidence);
    EXPECT_EQ(
        itemsText(findings[0].evidence->items),
        itemsText({
            EvidenceItem::make("parameter_names",
                               "Parameter names as written, for entries with a value "
                               "(values never recorded)",
                               EvidenceRole::observed, EvidenceOrigin::url,
                               EvidenceValue::records({
                                   {{"name", EvidenceScalar::text("x")},
                                    {"name_length", EvidenceScalar::integer(1)},
                                    {"occurrences", EvidenceScalar::integer(2)}},
                               })),
            EvidenceItem::make("parameter_count", "Query parameter entries", EvidenceRole::measured,
                               EvidenceOrigin::url, EvidenceValue::integer(6), EvidenceUnit::items),
            EvidenceItem::make("distinct_name_count", "Distinct non-empty names",
                               EvidenceRole::measured, EvidenceOrigin::url,
                               EvidenceValue::integer(1), EvidenceUnit::items),
            EvidenceItem::make("blank_name_count", "Entries with an empty name and a value",
                               EvidenceRole::measured, EvidenceOrigin::url,
                               EvidenceValue::integer(1), EvidenceUnit::items),
            EvidenceItem::make("valueless_entry_count",
                               "Entries without a value (text not recorded)",
                               EvidenceRole::measured, EvidenceOrigin::url,
                               EvidenceValue::integer(3), EvidenceUnit::items),
            EvidenceItem::make("max_query_parameters",
                               "Reported above (Vantorel heuristic, not a Google limit)",
                               EvidenceRole::threshold, EvidenceOrigin::configuration,
                               EvidenceValue::integer(3), EvidenceUnit::items),
            EvidenceItem::make("counting_rule", "Counting rule", EvidenceRole::reference,
                               EvidenceOrigin::configuration,
                               EvidenceValue::text("vantorel-query-entries-1")),
        }));
}

// A shown name has at most 64 characters before the ellipsis, and fewer if the cut would split a
// percent escape.
TEST(PageAnalyzerURL, LongParameterNamesAreCutOutsidePercentEscapes) {
    struct Case {
        const char* name;
        std::string parameter;
        std::string shown;
    };
    const std::string sixtyTwo(62, 'n');
    // With 62 letters before %41%41, a cut at 64 would leave %4 at the end, so the name goes back
    // to 62. With 63 letters it would leave a lone %, so it goes back to 63. With 61 letters the
    // first escape fills characters 62 to 64 exactly and is kept whole. A name of exactly 64
    // characters gets no ellipsis.
    const std::vector<Case> cases{
        {"64 characters whole", std::string(64, 'n'), std::string(64, 'n')},
        {"65 characters cut", std::string(65, 'n'), std::string(64, 'n') + "\u2026"},
        {"escape at 63", sixtyTwo + "%41%41", sixtyTwo + "\u2026"},
        {"escape at 64", sixtyTwo + "n%41", sixtyTwo + "n\u2026"},
        {"escape ends at 64", sixtyTwo.substr(0, 61) + "%41%41",
         sixtyTwo.substr(0, 61) + "%41\u2026"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The entries b, c and d bring the total to four, above the default maximum of 3; without
        // them there would be no finding and no names to look at.
        const auto findings = PageAnalyzer().checkURLHygiene(
            htmlPage("https://a.example/?" + c.parameter + "=1&b=1&c=1&d=1"));
        ASSERT_EQ(findings.size(), 1u);
        const EvidenceItem names = evidenceItem(findings[0], "parameter_names");
        const auto& records = std::get<EvidenceValue::Records>(names.value.storage).records;
        ASSERT_FALSE(records.empty());
        // The long name comes first in the query and is expected as the first record.
        EXPECT_EQ(records[0].at("name"), EvidenceScalar::text(c.shown));
        // The length is that of the full name as written, not of the cut form: 62 letters and two
        // escapes give 68. The names are plain ASCII, so size() equals the number of characters.
        EXPECT_EQ(records[0].at("name_length"),
                  EvidenceScalar::integer(static_cast<std::int64_t>(c.parameter.size())));
    }
}

TEST(PageAnalyzerURL, HygieneIsOffWithoutItsHeuristicsWhileTheOtherChecksRun) {
    AnalyzerConfiguration configuration;
    // An empty urlHygiene turns off the whole hygiene check, while a maximum of 0 turns off only
    // the query count.
    configuration.urlHygiene.reset();
    configuration.maxURLLength = 20;
    const PageAnalyzer analyzer(configuration);
    // Built to trip all four checks: an uppercase path, more than 20 characters, two slash runs
    // and ten query entries. A missing code therefore means that its check was off.
    const std::string url = "https://a.example//A//b?a=1&b=1&c=1&d=1&e=1&f=1&g=1&h=1&i=1&j=1";
    EXPECT_EQ(codesOf(urlFindings(analyzer, url)),
              (std::vector<std::string>{"url_uppercase", "url_too_long"}));

    // The slash check comes back as soon as the heuristics are present, but the ten entries stay
    // unreported because the maximum is 0.
    configuration.urlHygiene = URLHygieneHeuristics{0};
    EXPECT_EQ(codesOf(urlFindings(PageAnalyzer(configuration), url)),
              (std::vector<std::string>{"url_uppercase", "url_too_long", "url_double_slash"}));
}

} // namespace
} // namespace vantorel
