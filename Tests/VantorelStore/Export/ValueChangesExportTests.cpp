/*
 * Checks how the differences between two scans are written as JSON: changed page values, sitemaps
 * and robots.txt files. The tests build a ScanValueChanges by hand, pass it to ValueChangesExport
 * with an optional limit and an optional set of fields, and compare parts of the result. Giving a
 * limit shortens the lists and also turns on fixed caps on long texts, heading lists and robots
 * files. The counts always describe the whole comparison, and truncation flags tell when a list
 * was shortened.
 */
#include <Tests/VantorelStore/Export/ExportTesting.h>
#include <VantorelStore/Export/ValueChangesExport.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

using testing::jsonOf;
using Field = PageValueField;

// Tells a cut by characters from one by bytes or code points: 1,000 of these characters are 2,000
// code points and 3,000 bytes, and a cut in the wrong unit would give a different text.
std::string longText(std::size_t characters) {
    std::string text;
    // "é" as e and a combining accent: one character, three bytes.
    for (std::size_t i = 0; i < characters; ++i)
        text += "e\u0301";
    return text;
}

// A missing before or after value is allowed and is written as null.
PageValueChange titleChange(std::string url, std::optional<std::string> before,
                            std::optional<std::string> after) {
    return {.url = std::move(url),
            .field = Field::title,
            .before = PageValue::text(std::move(before)),
            .after = PageValue::text(std::move(after)),
            .source = EvidenceSource::rawHTML};
}

// Leaves the source unset, which the JSON shows as null.
PageValueChange wordCountChange(std::string url, std::int64_t before, std::int64_t after) {
    return {.url = std::move(url),
            .field = Field::wordCount,
            .before = PageValue::count(before),
            .after = PageValue::count(after)};
}

// Titles come first, then word counts, each on a URL of its own, so the total is the sum of both
// arguments.
ScanValueChanges manyChanges(int titles, int wordCounts) {
    ScanValueChanges changes;
    for (int i = 0; i < titles; ++i)
        changes.pageChanges.push_back(
            titleChange("https://a.example/t" + std::to_string(i), "Old", "New"));
    for (int i = 0; i < wordCounts; ++i)
        changes.pageChanges.push_back(
            wordCountChange("https://a.example/w" + std::to_string(i), 420, 380));
    return changes;
}

TEST(ValueChangesExport, EmptyComparison) {
    ScanValueChanges changes;
    changes.comparedPages = 3;
    changes.pagesOnlyInBase = 1;
    changes.unavailableFields = {{Field::wordCount, 2}, {Field::canonical, 1}};
    changes.minimumWordCountChange = 5;
    // Without any change every field still has its count of zero, and the sitemap and robots
    // blocks are present with the status "not_recorded". Values that are not known are null, while
    // lists are empty.
    EXPECT_EQ((ValueChangesExport{changes}).toJSON(), jsonOf(R"({
        "page_changes": [],
        "page_change_counts": {"total": 0, "indexable": 0, "canonical": 0,
            "redirect_target": 0, "title": 0, "meta_description": 0, "h1": 0, "word_count": 0},
        "page_values": {"compared_pages": 3, "pages_only_in_base": 1, "pages_only_in_head": 0,
            "unavailable_fields": {"canonical": 1, "word_count": 2},
            "min_word_count_change": 5, "page_changes_truncated": false},
        "sitemap_changes": {"status": "not_recorded", "url_count_before": null,
            "url_count_after": null, "decreased": null, "added": [], "removed": [],
            "added_count": 0, "removed_count": 0, "unconfirmed_added_count": 0,
            "unconfirmed_removed_count": 0, "added_truncated": false, "removed_truncated": false,
            "base_complete": null, "head_complete": null, "files": [], "files_truncated": false},
        "robots_txt_changes": {"status": "not_recorded", "files": [], "file_count": 0,
            "files_truncated": false, "files_only_in_base": [], "files_only_in_head": []}})"));
}

TEST(ValueChangesExport, LimitAndFieldFilter) {
    struct Case {
        const char* name;
        std::optional<std::int64_t> limit;
        std::optional<std::set<Field>> fields;
        std::size_t written;
        bool truncated;
    };
    // The comparison holds 30 + 120 = 150 changes. The field filter works before the limit, so 30
    // titles under a limit of 100 are not truncated. An empty set lets no field through, whereas
    // no set lets all of them through. A negative limit acts like zero: nothing is written and the
    // list counts as truncated.
    for (const Case& c : {
             Case{"no limit", std::nullopt, std::nullopt, 150, false},
             Case{"limit 100", 100, std::nullopt, 100, true},
             Case{"titles only", 100, std::set{Field::title}, 30, false},
             Case{"an empty field set", 100, std::set<Field>{}, 0, false},
             Case{"limit 0", 0, std::nullopt, 0, true},
             Case{"a negative limit", -5, std::nullopt, 0, true},
         }) {
        SCOPED_TRACE(c.name);
        const Json json = ValueChangesExport{manyChanges(30, 120), c.limit, c.fields}.toJSON();
        EXPECT_EQ(json["page_changes"].size(), c.written);
        EXPECT_EQ(json["page_values"]["page_changes_truncated"], c.truncated);
        // The counts cover the whole comparison.
        EXPECT_EQ(json["page_change_counts"]["total"], 150);
        EXPECT_EQ(json["page_change_counts"]["title"], 30);
        EXPECT_EQ(json["page_change_counts"]["word_count"], 120);
        // With no filter the list mixes both fields, and with an empty set there is nothing to
        // look at.
        if (c.fields && !c.fields->empty()) {
            for (const auto& change : json["page_changes"])
                EXPECT_EQ(change["field"], "title");
        }
    }
}

TEST(ValueChangesExport, TextsCutOnlyUnderALimit) {
    struct Case {
        std::optional<std::int64_t> limit;
        std::size_t characters;
        std::string written;
    };
    // The limit counts changes, but its mere presence also cuts texts to 1,000 characters. A text
    // of exactly 1,000 stays whole, one of 1,001 loses its last character and gains an ellipsis,
    // and without a limit 5,000 are written in full.
    for (const Case& c : {
             Case{std::nullopt, 5000, longText(5000)},
             Case{100, 1000, longText(1000)},
             Case{100, 1001, longText(1000) + "\u2026"},
             Case{0, 1001, longText(1000) + "\u2026"},
         }) {
        SCOPED_TRACE(c.characters);
        ScanValueChanges changes;
        changes.pageChanges = {
            titleChange(longText(c.characters), longText(c.characters), std::nullopt)};
        const Json json = ValueChangesExport{changes, c.limit, std::set{Field::title}}.toJSON();
        // At limit 0 the list is empty, so there is no first change for the checks below.
        if (c.limit == 0) {
            EXPECT_EQ(json["page_changes"], Json::array());
            continue;
        }
        const Json change = json["page_changes"][0];
        // The URL is cut by the same rule as the values.
        EXPECT_EQ(change["url"], c.written);
        EXPECT_EQ(change["before"], c.written);
        EXPECT_EQ(change["after"], nullptr);
    }
}

TEST(ValueChangesExport, PageChangeKeysByKind) {
    // Two more than the ten entries a list value keeps when a limit is given.
    std::vector<std::string> twelve;
    for (int i = 1; i <= 12; ++i)
        twelve.push_back("Heading " + std::to_string(i));
    const PageIndexability noindex{{PageIndexability::Reason::noindex}};
    ScanValueChanges changes;
    changes.pageChanges = {
        {.url = "https://a.example/h",
         .field = Field::h1,
         .before = PageValue::texts(twelve),
         .after = PageValue::texts({"A", "B", "C"}),
         .source = EvidenceSource::renderedHTML},
        {.url = "https://a.example/i",
         .field = Field::indexable,
         .before = PageValue::indexability(PageIndexability{}),
         .after = PageValue::indexability(noindex),
         .transition = PageValueChange::Transition::becameNotIndexable},
        {.url = "https://a.example/j",
         .field = Field::indexable,
         .before = PageValue::indexability(noindex),
         .after = PageValue::indexability(PageIndexability{}),
         .transition = PageValueChange::Transition::becameIndexable},
        {.url = "https://a.example/r",
         .field = Field::redirectTarget,
         .before = PageValue::redirect({std::nullopt, "https://a.example/r"}),
         .after = PageValue::redirect({"https://a.example/new", "https://a.example/new"})},
        wordCountChange("https://a.example/w", 420, 380),
    };
    const Json json = ValueChangesExport{changes, 100}.toJSON()["page_changes"];
    // Only the entries are cut to ten; before_count still reports all twelve.
    Json firstTen = Json::array();
    for (int i = 0; i < 10; ++i)
        firstTen.push_back(twelve[i]);
    EXPECT_EQ(json[0], (Json{{"url", "https://a.example/h"},
                             {"field", "h1"},
                             {"before", firstTen},
                             {"after", {"A", "B", "C"}},
                             {"source", "rendered_html"},
                             {"transition", nullptr},
                             {"before_count", 12},
                             {"after_count", 3}}));
    // noindex_lifted is written for indexable changes alone. It is false here, where noindex
    // appears, and true in the next change, where it goes away.
    EXPECT_EQ(json[1], jsonOf(R"({"url": "https://a.example/i", "field": "indexable",
        "before": {"indexable": true, "reasons": []},
        "after": {"indexable": false, "reasons": ["noindex"]},
        "source": null, "transition": "became_not_indexable", "noindex_lifted": false})"));
    EXPECT_EQ(json[2]["noindex_lifted"], true);
    // A page that did not redirect has a null target and its own address as the final URL. This
    // kind adds no keys of its own.
    EXPECT_EQ(json[3], jsonOf(R"({"url": "https://a.example/r", "field": "redirect_target",
        "before": {"target": null, "final_url": "https://a.example/r"},
        "after": {"target": "https://a.example/new", "final_url": "https://a.example/new"},
        "source": null, "transition": null})"));
    // The delta is after less before, 380 - 420 = -40, so a loss of words is negative.
    EXPECT_EQ(json[4], jsonOf(R"({"url": "https://a.example/w", "field": "word_count",
        "before": 420, "after": 380, "source": null, "transition": null,
        "word_count_delta": -40})"));

    // Without a limit a list value is written whole.
    EXPECT_EQ((ValueChangesExport{changes}).toJSON()["page_changes"][0]["before"].size(), 12u);
}

TEST(ValueChangesExport, SitemapsCutToTheLimit) {
    ScanValueChanges changes;
    // A reference, so that what is set below ends up in the changes given to the export.
    SitemapChanges& sitemaps = changes.sitemaps;
    sitemaps.status = SitemapChanges::Status::compared;
    sitemaps.urlCountBefore = 10;
    sitemaps.urlCountAfter = 7;
    // The base side is left unset to show that unknown completeness is written as null, not as
    // false.
    sitemaps.headComplete = true;
    sitemaps.added = {"https://a.example/n1", "https://a.example/n2", longText(1001)};
    sitemaps.removed = {"https://a.example/o1"};
    sitemaps.unconfirmedRemoved = 4;
    sitemaps.files = {{"https://a.example/s1.xml", 5, 3},
                      {"https://a.example/s2.xml", std::nullopt, 4}};
    // The limit of 2 holds for each list by itself. Three added URLs become two and set
    // added_truncated, while added_count stays 3. One removed URL and two files fit. The totals
    // fall from 10 to 7, hence "decreased".
    const Json json = ValueChangesExport{changes, 2}.toJSON()["sitemap_changes"];
    EXPECT_EQ(json, jsonOf(R"({"status": "compared", "url_count_before": 10,
        "url_count_after": 7, "decreased": true,
        "added": ["https://a.example/n1", "https://a.example/n2"],
        "removed": ["https://a.example/o1"], "added_count": 3, "removed_count": 1,
        "unconfirmed_added_count": 0, "unconfirmed_removed_count": 4,
        "added_truncated": true, "removed_truncated": false, "base_complete": null,
        "head_complete": true,
        "files": [{"url": "https://a.example/s1.xml", "url_count_before": 5, "url_count_after": 3},
                  {"url": "https://a.example/s2.xml", "url_count_before": null, "url_count_after": 4}],
        "files_truncated": false})"));
    // A limit of 10 keeps the third URL, which is then still cut to 1,000 characters.
    EXPECT_EQ((ValueChangesExport{changes, 10}).toJSON()["sitemap_changes"]["added"][2],
              longText(1000) + "\u2026");
}

TEST(ValueChangesExport, RobotsFilesCappedAtTwenty) {
    ScanValueChanges changes;
    changes.robotsTxt.status = RobotsTxtChanges::Status::compared;
    // Five more files than the cap of twenty.
    for (int i = 0; i < 25; ++i)
        changes.robotsTxt.files.push_back(
            {.url = "https://s" + std::to_string(i) + ".a.example/robots.txt"});
    changes.robotsTxt.onlyInHead = {"https://x.a.example/robots.txt",
                                    "https://y.a.example/robots.txt"};
    // Captures the changes by reference and exports them anew on each call, so the edits made
    // further down show up in later calls.
    const auto robots = [&](std::optional<std::int64_t> limit) {
        return ValueChangesExport{changes, limit}.toJSON()["robots_txt_changes"];
    };
    // A limit of 100 would leave room for all 25, yet 20 are written: the cap applies on top of
    // the limit. It is lifted only when no limit is given.
    EXPECT_EQ(robots(100)["files"].size(), 20u);
    EXPECT_EQ(robots(100)["file_count"], 25);
    EXPECT_EQ(robots(100)["files_truncated"], true);
    EXPECT_EQ(robots(std::nullopt)["files"].size(), 25u);
    EXPECT_EQ(robots(std::nullopt)["files_truncated"], false);
    EXPECT_EQ(robots(1)["files_only_in_head"], jsonOf(R"(["https://x.a.example/robots.txt"])"));

    // Points into the vector, so no file may be added while it is in use.
    RobotsFileChange& file = changes.robotsTxt.files[0];
    file.outcomeBefore = RobotsTxtFact::Outcome::parsed;
    file.outcomeAfter = RobotsTxtFact::Outcome::unreachable;
    file.statusCodeBefore = 200;
    file.bytesBefore = 120;
    file.linesCompared = true;
    file.linesAdded = {{std::nullopt, "Sitemap: https://a.example/s.xml"},
                       {"gptbot", "Disallow: /"}};
    file.linesRemoved = {{"*", "Allow: /"}};
    // The limit of 1 also applies to the lines within a file. Two added lines become one while
    // their count stays 2, and that alone sets lines_truncated, though the one removed line fits.
    // What was left unset after the change differs by field: the status code is 0 and the size is
    // null.
    EXPECT_EQ(robots(1)["files"][0], jsonOf(R"({"url": "https://s0.a.example/robots.txt",
        "outcome_before": "parsed", "outcome_after": "unreachable", "status_code_before": 200,
        "status_code_after": 0, "bytes_before": 120, "bytes_after": null,
        "lines_compared": true,
        "lines_added": [{"user_agent": null, "text": "Sitemap: https://a.example/s.xml"}],
        "lines_removed": [{"user_agent": "*", "text": "Allow: /"}],
        "lines_added_count": 2, "lines_removed_count": 1, "lines_truncated": true})"));
}

TEST(ValueChangesExport, JoinsAnObjectThatHoldsKeys) {
    Json document = jsonOf(R"({"kind": "comparison", "format_version": 1})");
    ValueChangesExport{manyChanges(1, 0)}.appendTo(document);
    EXPECT_EQ(document["kind"], "comparison");
    // The two keys already there and the five the export adds; appendTo must leave the existing
    // ones in place.
    EXPECT_EQ(document.size(), 7u);
    EXPECT_EQ(document["page_changes"].size(), 1u);
}

} // namespace
} // namespace vantorel
