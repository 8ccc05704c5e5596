#include <VantorelCore/Display/EvidenceDisplay.h>

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vantorel {
namespace {

namespace Display = EvidenceDisplay;

EvidenceItem item(EvidenceValue value, std::optional<EvidenceUnit> unit = std::nullopt,
                  EvidenceRole role = EvidenceRole::measured, std::string key = "key") {
    return EvidenceItem::make(std::move(key), "Label", role, EvidenceOrigin::rawHTML,
                              std::move(value), unit);
}

// What a row shows for each kind of value.
TEST(EvidenceDisplay, RowsPerValueKind) {
    struct Case {
        const char* name;
        EvidenceItem item;
        std::string full;
        std::string copy;
        bool isEmpty;
    };
    const Case cases[] = {
        {"one word", item(EvidenceValue::integer(1), EvidenceUnit::words), "1 word", "1", false},
        {"two words", item(EvidenceValue::integer(2), EvidenceUnit::words), "2 words", "2", false},
        {"one byte keeps the plural", item(EvidenceValue::integer(1), EvidenceUnit::bytes),
         "1 bytes", "1", false},
        {"minimum threshold",
         item(EvidenceValue::integer(300), EvidenceUnit::words, EvidenceRole::threshold,
              "min_word_count"),
         "\u2265 300 words", "300", false},
        {"maximum threshold without unit",
         item(EvidenceValue::integer(60), std::nullopt, EvidenceRole::threshold,
              "max_title_length"),
         "\u2264 60", "60", false},
        {"measured min_ key has no sign",
         item(EvidenceValue::integer(300), EvidenceUnit::words, EvidenceRole::measured,
              "min_word_count"),
         "300 words", "300", false},
        {"whole number", item(EvidenceValue::number(1.0)), "1.0", "1.0", false},
        {"fraction", item(EvidenceValue::number(0.25), EvidenceUnit::seconds), "0.25 seconds",
         "0.25", false},
        {"bool", item(EvidenceValue::boolean(true), EvidenceUnit::items), "yes", "true", false},
        {"false", item(EvidenceValue::boolean(false)), "no", "false", false},
        {"empty text", item(EvidenceValue::text("")), "(empty)", "", true},
        {"empty URL", item(EvidenceValue::url("")), "(empty)", "", true},
        {"empty URL list", item(EvidenceValue::urlList({})), "(none)", "", true},
        {"empty records", item(EvidenceValue::records({})), "(none)", "", true},
        {"list with an empty entry", item(EvidenceValue::textList({"a", "", "b"})), "a\n(empty)\nb",
         "a\n\nb", false},
        {"records sorted by cell name",
         item(EvidenceValue::records(
             {{{"status", EvidenceScalar::integer(404)},
               {"url", EvidenceScalar::text("/a")},
               {"note", EvidenceScalar::null()}},
              {{"ok", EvidenceScalar::boolean(false)}, {"empty", EvidenceScalar::text("")}}})),
         "Note: \u2014; Status: 404; URL: /a\nEmpty: (empty); OK: no",
         "Note: \u2014; Status: 404; URL: /a\nEmpty: (empty); OK: no", false},
        {"a redirect hop reads as a sentence",
         item(EvidenceValue::records({{{"index", EvidenceScalar::integer(1)},
                                       {"status_code", EvidenceScalar::integer(301)},
                                       {"target", EvidenceScalar::text("https://a.example/x/")},
                                       {"target_length", EvidenceScalar::integer(20)},
                                       {"url", EvidenceScalar::text("https://a.example/x")}}}),
              std::nullopt, EvidenceRole::observed, "hops"),
         "Hop 1: 301 Moved Permanently, https://a.example/x \u2192 https://a.example/x/",
         "Hop 1: 301 Moved Permanently, https://a.example/x \u2192 https://a.example/x/", false},
        {"a raw value reads as words",
         item(EvidenceValue::text("not_requested"), std::nullopt, EvidenceRole::observed,
              "https_check"),
         "Not requested", "Not requested", false},
        {"raw values in a list and in cells",
         item(EvidenceValue::textList({"googlebot", "bingbot"}), std::nullopt,
              EvidenceRole::measured, "engines"),
         "Googlebot\nBingbot", "Googlebot\nBingbot", false},
        {"a record's raw values",
         item(EvidenceValue::records({{{"crawler", EvidenceScalar::text("googlebot")},
                                       {"source", EvidenceScalar::text("x_robots_tag")}}})),
         "Crawler: Googlebot; Source: X-Robots-Tag", "Crawler: Googlebot; Source: X-Robots-Tag",
         false},
        {"site text under another key stays as written",
         item(EvidenceValue::text("not_requested"), std::nullopt, EvidenceRole::observed, "title"),
         "not_requested", "not_requested", false},
        {"control characters are shown, copied as they are",
         item(EvidenceValue::text("a\tb\u200Bc")), "a\u2409b\u27E8U+200B\u27E9c", "a\tb\u200Bc",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto row = Display::Row::make(c.item, 0);
        EXPECT_EQ(row.full, c.full);
        EXPECT_EQ(row.copyValue, c.copy);
        EXPECT_EQ(row.isEmpty, c.isEmpty);
        EXPECT_FALSE(row.storageNote);
    }
}

// Every kind of redirect hop record the checks write reads as the hop's
// number, its status with its words and where it points, in hop order; the
// cells that only serve a check stay out, the ones a finding is about stay.
TEST(EvidenceDisplay, RedirectHopsReadHopByHop) {
    using Scalar = EvidenceScalar;
    const auto hop = [](std::int64_t index, std::string url, std::int64_t status,
                        std::optional<std::string> target) {
        return EvidenceRecord{
            {"index", Scalar::integer(index)},
            {"url", Scalar::text(std::move(url))},
            {"status_code", Scalar::integer(status)},
            {"target", target ? Scalar::text(*target) : Scalar::null()},
            {"target_length",
             target ? Scalar::integer(static_cast<std::int64_t>(target->size())) : Scalar::null()},
        };
    };
    const auto with = [](EvidenceRecord record, std::string name, Scalar cell) {
        record[std::move(name)] = std::move(cell);
        return record;
    };
    struct Case {
        const char* name;
        std::vector<EvidenceRecord> records;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"a chain, the last hop without a Location",
         {hop(1, "http://a.example/old", 301, "https://a.example/old"),
          hop(2, "https://a.example/old", 302, std::nullopt)},
         {"Hop 1: 301 Moved Permanently, http://a.example/old \u2192 https://a.example/old",
          "Hop 2: 302 Found, https://a.example/old \u2192 no Location header"}},
        {"hops picked from a chain keep their own numbers",
         {hop(3, "https://a.example/b", 308, "/c")},
         {"Hop 3: 308 Permanent Redirect, https://a.example/b \u2192 /c"}},
        {"a status without a phrase in the table, an empty Location",
         {hop(1, "https://a.example/", 399, "")},
         {"Hop 1: 399, https://a.example/ \u2192 (empty)"}},
        {"resource checks record no number: the position gives it",
         {{{"url", Scalar::text("https://a.example/i.png")},
           {"status_code", Scalar::integer(302)},
           {"target", Scalar::text("/j.png")}},
          {{"url", Scalar::text("https://a.example/j.png")},
           {"status_code", Scalar::integer(301)},
           {"target", Scalar::null()}}},
         {"Hop 1: 302 Found, https://a.example/i.png \u2192 /j.png",
          "Hop 2: 301 Moved Permanently, https://a.example/j.png \u2192 no Location header"}},
        {"a canonical's or alternate's hops: \"hop\" and the Location as recorded",
         {{{"hop", Scalar::integer(1)},
           {"url", Scalar::text("https://a.example/c")},
           {"status_code", Scalar::integer(307)},
           {"location", Scalar::text("https://a.example/d")}}},
         {"Hop 1: 307 Temporary Redirect, https://a.example/c \u2192 https://a.example/d"}},
        {"what a classification adds stays, in words",
         {with(with(hop(1, "http://a.example/", 302, "https://a.example/"), "permanence",
                    Scalar::text("temporary")),
               "valid", Scalar::boolean(true)),
          with(hop(2, "https://a.example/", 302, "https://www.a.example/"), "normalization",
               Scalar::text("http_to_https,www"))},
         {"Hop 1: 302 Found, http://a.example/ \u2192 https://a.example/; Permanence: Temporary; "
          "Valid: yes",
          "Hop 2: 302 Found, https://a.example/ \u2192 https://www.a.example/; Normalization: HTTP "
          "to HTTPS, www"}},
        {"a long target's length stays where the record says whether it was cut",
         {with(hop(1, "https://a.example/", 301, "https://a.example/long"), "target_cut",
               Scalar::boolean(false))},
         {"Hop 1: 301 Moved Permanently, https://a.example/ \u2192 https://a.example/long; "
          "Target cut: no; Target length: 22"}},
        {"a resource's status without a target is no hop",
         {{{"url", Scalar::text("/a")},
           {"status_code", Scalar::integer(404)},
           {"redirect_count", Scalar::integer(2)}}},
         {"Redirect count: 2; Status code: 404; URL: /a"}},
        {"a target that is a number is no hop",
         {{{"url", Scalar::text("/a")},
           {"status_code", Scalar::integer(301)},
           {"target", Scalar::integer(3)}}},
         {"Status code: 301; Target: 3; URL: /a"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto entry =
            item(EvidenceValue::records(c.records), std::nullopt, EvidenceRole::observed, "hops");
        EXPECT_EQ(Display::lines(entry), c.lines);
    }
}

TEST(EvidenceDisplay, StorageNotes) {
    auto marked = [](EvidenceValue value, std::optional<std::int64_t> length) {
        auto entry = item(std::move(value));
        entry.truncated = true;
        entry.length = length;
        return Display::Row::make(entry, 0).storageNote;
    };
    EXPECT_EQ(marked(EvidenceValue::textList(std::vector<std::string>(100, "x")), 250),
              "Only the first 100 of 250 entries were stored; long entries may be shortened.");
    EXPECT_EQ(marked(EvidenceValue::textList(std::vector<std::string>(100, "x")), std::nullopt),
              "Long entries were shortened to 16384 bytes each.");
    EXPECT_EQ(marked(EvidenceValue::text("x"), 20000),
              "Only the first 16384 bytes were stored; the value had 20000 characters.");
    EXPECT_EQ(marked(EvidenceValue::url("x"), std::nullopt),
              "Only the first 16384 bytes were stored; the value had 0 characters.");

    auto notMarked = item(EvidenceValue::text("x"));
    notMarked.truncated = false;
    notMarked.length = 99;
    EXPECT_FALSE(Display::Row::make(notMarked, 0).storageNote);
}

TEST(EvidenceDisplay, Preview) {
    struct Case {
        const char* name;
        std::string text;
        std::string preview;
        bool shortened;
    };
    const std::string line75(75, 'x');
    const std::string fourLines301 = line75 + "\n" + line75 + "\n" + line75 + "\n" + line75 + "xx";
    const Case cases[] = {
        {"short", "abc", "abc", false},
        {"six lines", "1\n2\n3\n4\n5\n6", "1\n2\n3\n4\u2026", true},
        {"four lines", "1\n2\n3\n4", "1\n2\n3\n4", false},
        {"empty lines count", "\n\n\n\n\n", "\n\n\n\u2026", true},
        {"301 characters in four lines", fourLines301, fourLines301.substr(0, 300) + "\u2026",
         true},
        {"exactly 300 characters", std::string(300, 'y'), std::string(300, 'y'), false},
        {"characters, not bytes", std::string(300, 'y') + "\u00e9",
         std::string(300, 'y') + "\u2026", true},
        {"empty", "", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto preview = Display::preview(c.text);
        EXPECT_EQ(preview.text, c.preview);
        EXPECT_EQ(preview.shortened, c.shortened);
    }
    const auto row =
        Display::Row::make(item(EvidenceValue::textList({"a", "b", "c", "d", "e", "f"})), 0);
    EXPECT_EQ(row.preview, "a\nb\nc\nd\u2026");
    EXPECT_TRUE(row.isPreviewShortened);
}

TEST(EvidenceDisplay, VisualizingControlCharacters) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"plain text", "plain text"},
        {"line\nfeed", "line\nfeed"},
        {std::string("nul\0", 4), "nul\u2400"},
        {"tab\t", "tab\u2409"},
        {"cr\r", "cr\u240D"},
        {"\x1F", "\u241F"},
        {"del\x7F", "del\u2421"},
        {"\u0085next line", "\u27E8U+0085\u27E9next line"},
        {"\u009F", "\u27E8U+009F\u27E9"},
        {"soft\u00ADhyphen", "soft\u27E8U+00AD\u27E9hyphen"},
        {"\u200E\u200F\u202E", "\u27E8U+200E\u27E9\u27E8U+200F\u27E9\u27E8U+202E\u27E9"},
        {"\u2028\u2029", "\u27E8U+2028\u27E9\u27E8U+2029\u27E9"},
        {"\u2064\u2065\u2066", "\u27E8U+2064\u27E9\u2065\u27E8U+2066\u27E9"},
        {"\uFEFFbom", "\u27E8U+FEFF\u27E9bom"},
        {"\uFFFB\uFFFC", "\u27E8U+FFFB\u27E9\uFFFC"},
        {"\u00e9\u0301 kept", "\u00e9\u0301 kept"},
    };
    for (const auto& [text, shown] : cases)
        EXPECT_EQ(Display::visualizingControlCharacters(text), shown) << text;
}

Finding findingOf(IssueCode code, std::optional<FindingEvidence> evidence = std::nullopt,
                  std::string detail = "detail") {
    return Finding::make(code, "https://a.test/", "", std::move(detail), std::nullopt,
                         std::move(evidence));
}

TEST(EvidenceDisplay, StateOfAFinding) {
    using State = Display::State;
    const FindingEvidence someEvidence{{item(EvidenceValue::integer(3))}};
    const std::string missingDetail(Display::canonicalMissingWithoutDeclarationDetail);
    EXPECT_TRUE(std::holds_alternative<State::Items>(
        Display::state(findingOf(IssueCode::titleMissing, someEvidence)).storage));
    EXPECT_EQ(Display::state(findingOf(IssueCode::titleMissing)), State{State::None{}});
    EXPECT_EQ(Display::state(findingOf(IssueCode::titleTooLong)), State{State::NotRecorded{}});
    EXPECT_EQ(Display::state(findingOf(IssueCode::titleTooLong, FindingEvidence{})),
              State{State::NotRecorded{}});
    EXPECT_EQ(Display::state(findingOf(IssueCode::canonicalMissing, std::nullopt, missingDetail)),
              State{State::None{}});
    EXPECT_EQ(Display::state(findingOf(IssueCode::canonicalMissing)), State{State::NotRecorded{}});
    EXPECT_EQ(missingDetail, "No <link rel=\"canonical\"> and no canonical Link header.");
}

TEST(EvidenceDisplay, RowsFollowDisplayOrder) {
    const FindingEvidence evidence{{
        EvidenceItem::make("rule", "Rule", EvidenceRole::reference, EvidenceOrigin::configuration,
                           EvidenceValue::text("r")),
        EvidenceItem::make("seen", "Seen", EvidenceRole::observed, EvidenceOrigin::rawHTML,
                           EvidenceValue::text("s")),
        EvidenceItem::make("size", "Size", EvidenceRole::measured, EvidenceOrigin::rawHTML,
                           EvidenceValue::integer(2), EvidenceUnit::bytes),
    }};
    const auto rows = Display::rows(evidence);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].id(), "0:seen");
    EXPECT_EQ(rows[1].sourceLabel, "Measured \u00B7 Raw HTML");
    EXPECT_EQ(rows[2].id(), "2:rule");
    EXPECT_EQ(rows[2].sourceLabel, "Reference \u00B7 Vantorel setting");
    EXPECT_EQ(Display::entryCount(EvidenceValue::urlList({"a", "b"})), 2);
    EXPECT_EQ(Display::entryCount(EvidenceValue::text("abc")), 1);
}

} // namespace
} // namespace vantorel
