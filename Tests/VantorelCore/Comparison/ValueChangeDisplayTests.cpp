/*
 * Checks the text rows that present a comparison to the reader. rows takes the whole
 * ScanValueChanges and lines up robots.txt, sitemaps, page changes and fields that couldn't be
 * compared, in that order. The robots.txt and sitemap parts are also tested through their own
 * functions with hand-built changes. A Row has a title, a URL and optional before, after and note
 * texts, and an unset text is distinct from an empty one.
 */
#include <VantorelCore/Comparison/ValueChangeDisplay.h>

#include <gtest/gtest.h>

namespace vantorel::ValueChangeDisplay {

// Readable failure messages (found by argument-dependent lookup).
void PrintTo(const Row& row, std::ostream* out) {
    *out << "{" << row.title << " | " << row.url << " | " << row.before.value_or("-") << " | "
         << row.after.value_or("-") << " | " << row.note.value_or("-") << "}";
}

namespace {

using Outcome = RobotsTxtFact::Outcome;
using Field = PageValueField;

// Builds the kind of row that carries a message instead of a change: the URL is empty, and before
// and after stay unset.
Row note(std::string title, std::string text) {
    return {.title = std::move(title), .note = std::move(text)};
}

// A default ScanValueChanges isn't silent, because its robots.txt and sitemap parts produce "Not
// compared" rows. Setting both to compared removes these, so tests see just the rows they cause
// themselves.
ScanValueChanges unchanged() {
    ScanValueChanges changes;
    changes.robotsTxt.status = RobotsTxtChanges::Status::compared;
    changes.sitemaps.status = SitemapChanges::Status::compared;
    return changes;
}

// The source is set because it ends up as the row's note, "Raw HTML".
PageValueChange titleChange(std::string url, std::string before, std::string after) {
    return {.url = std::move(url),
            .field = Field::title,
            .before = PageValue::text(std::move(before)),
            .after = PageValue::text(std::move(after)),
            .source = EvidenceSource::rawHTML};
}

TEST(ValueChangeDisplay, NoChangesGiveNoRows) {
    EXPECT_TRUE(rows(unchanged()).empty());
}

TEST(ValueChangeDisplay, RowsComeInSectionOrder) {
    // Left at its defaults, so the two "Not compared" rows at the top come without any setup.
    ScanValueChanges changes;
    changes.pageChanges = {titleChange("https://a.test/", "Old", "New")};
    // The transition puts "(noindex removed)" into the title. No source is given here, so the row
    // has no note, and an empty list of reasons reads as "Indexable".
    changes.pageChanges.push_back({.url = "https://a.test/x",
                                   .field = Field::indexable,
                                   .before = PageValue::indexability(PageIndexability::withReasons(
                                       {PageIndexability::Reason::noindex})),
                                   .after = PageValue::indexability({}),
                                   .transition = PageValueChange::Transition::becameIndexable});
    // Given with word count first, but the map sorts by field, so indexability comes out first.
    // The counts 3 and 1 cover both the plural and the singular wording.
    changes.unavailableFields = {{Field::wordCount, 3}, {Field::indexable, 1}};
    const std::vector<Row> expected = {
        note("robots.txt", "Not compared: a scan stored no robots.txt data."),
        note("Sitemaps", "Not compared: a scan stored no sitemap data."),
        {"Title", "https://a.test/", "Old", "New", "Raw HTML"},
        {"Indexability (noindex removed)", "https://a.test/x", "Not indexable (noindex)",
         "Indexable", std::nullopt},
        note("Indexability", "Not compared on 1 page: a scan didn't record it or cut it."),
        note("Word count", "Not compared on 3 pages: a scan didn't record it or cut it."),
    };
    EXPECT_EQ(rows(changes), expected);
}

TEST(ValueChangeDisplay, ListsStopAtTheRowLimit) {
    ScanValueChanges changes = unchanged();
    for (int i = 0; i < 201; ++i)
        changes.pageChanges.push_back(titleChange("https://a.test/" + std::to_string(i), "a", "b"));
    const auto shown = rows(changes);
    // The size equals the number of changes by coincidence: 200 change rows plus one "More" row,
    // with the last change left out.
    ASSERT_EQ(shown.size(), 201u);
    EXPECT_EQ(shown[199].url, "https://a.test/199");
    // The plural stays for one entry.
    EXPECT_EQ(shown[200], note("More", "1 more page change. The export has all of them."));

    // The limit applies to the list of URLs, not to the whole section, so the count row at the top
    // doesn't use up one of the 200 places.
    SitemapChanges sitemaps{
        .status = SitemapChanges::Status::compared, .urlCountBefore = 0, .urlCountAfter = 202};
    for (int i = 0; i < 202; ++i)
        sitemaps.added.push_back("https://a.test/" + std::to_string(i));
    const auto sitemapShown = sitemapRows(sitemaps);
    ASSERT_EQ(sitemapShown.size(), 202u); // count row, 200 URLs, More
    EXPECT_EQ(sitemapShown[1], (Row{.title = "Added to sitemaps", .url = "https://a.test/0"}));
    EXPECT_EQ(sitemapShown.back(), note("More", "2 more added URLs. The export has all of them."));
}

TEST(ValueChangeDisplay, TextsAreCutAndMadeVisible) {
    ScanValueChanges changes = unchanged();
    // Three texts need different handling: a tab in the URL, a title 500 characters too long, and
    // an invisible character at the end.
    changes.pageChanges = {titleChange("https://a.test/\t", std::string(2500, 'x'), "line\u200B")};
    const auto shown = rows(changes);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].url, "https://a.test/\u2409");
    EXPECT_EQ(shown[0].before, std::string(2000, 'x') + "\u2026");
    // The first check fixes the readable part and the next one that something visible follows. The
    // exact form of the replacement is left open.
    EXPECT_EQ(shown[0].after->substr(0, 4), "line");
    EXPECT_NE(shown[0].after, "line\u200B"); // the invisible space shows
    // A text of exactly 2000 characters is within the limit and gets no ellipsis, so the cut
    // starts at 2001.
    changes.pageChanges[0].before = PageValue::text(std::string(2000, 'x'));
    EXPECT_EQ(rows(changes)[0].before, std::string(2000, 'x'));
}

TEST(ValueChangeDisplay, RobotsRows) {
    // A file known to just one scan is given here, yet the section is a single note: without a
    // file in common there is no comparison to show in rows.
    EXPECT_EQ(robotsRows({.status = RobotsTxtChanges::Status::notRead,
                          .onlyInBase = {"https://a.test/robots.txt"}}),
              std::vector<Row>{note("robots.txt",
                                    "Not compared: the scans read no robots.txt file in common.")});

    const struct {
        Outcome outcome;
        std::int64_t status;
        std::optional<std::int64_t> bytes;
        std::string_view text;
    } states[] = {
        {Outcome::parsed, 200, 1532, "parsed (200), 1532 bytes"},
        {Outcome::parsed, 200, 1, "parsed (200), 1 byte"},
        {Outcome::unreachable, 0, std::nullopt, "unreachable (no response)"},
        {Outcome::unavailable, 404, std::nullopt, "unavailable (404)"},
    };
    // Status 0 is worded as "no response" instead of being printed as a number, and the size part
    // disappears when no byte count is known.
    for (const auto& [outcome, status, bytes, text] : states)
        EXPECT_EQ(robotsFileState(outcome, status, bytes), text);

    // Outcome, size and rules are the same on both sides and just the code moves from 200 to 203.
    // The row must still show this, without a note, because the rules were compared and none
    // differ.
    const RobotsFileChange statusOnly{.url = "https://a.test/robots.txt",
                                      .outcomeBefore = Outcome::parsed,
                                      .outcomeAfter = Outcome::parsed,
                                      .statusCodeBefore = 200,
                                      .statusCodeAfter = 203,
                                      .bytesBefore = 20,
                                      .bytesAfter = 20,
                                      .linesCompared = true};
    EXPECT_EQ(robotsFileRow(statusOnly),
              (Row{"robots.txt", "https://a.test/robots.txt", "parsed (200), 20 bytes",
                   "parsed (203), 20 bytes", std::nullopt}));

    RobotsFileChange lines = statusOnly;
    lines.linesAdded = {{"googlebot", "Disallow: /new"},
                        {std::nullopt, "Sitemap: https://a.test/s"}};
    lines.linesRemoved = {{"googlebot", "User-agent: googlebot"}};
    // Removed lines come before added ones. The group is named in brackets after a rule, but not
    // after a User-agent line, which already says it, nor after a line that belongs to no group,
    // such as Sitemap.
    EXPECT_EQ(robotsFileRow(lines).note,
              "\u2212 User-agent: googlebot\n+ Disallow: /new (User-agent: googlebot)\n+ Sitemap: "
              "https://a.test/s");

    RobotsFileChange unread = statusOnly;
    // When the rules weren't compared, empty line lists don't mean equal rules, so the note has to
    // say so.
    unread.linesCompared = false;
    unread.outcomeBefore = Outcome::unreachable;
    unread.statusCodeBefore = 0;
    unread.bytesBefore.reset();
    EXPECT_EQ(robotsFileRow(unread).note, "Rules not compared: a scan couldn't read the file.");
    EXPECT_EQ(robotsFileRow(unread).before, "unreachable (no response)");
}

TEST(ValueChangeDisplay, SitemapRows) {
    using Status = SitemapChanges::Status;
    // For a status other than compared, the note takes the place of the count row as well.
    EXPECT_EQ(sitemapRows({.status = Status::notRead}),
              std::vector<Row>{note("Sitemaps", "Not compared: a scan read no sitemap.")});
    EXPECT_EQ(sitemapRows({.status = Status::readerChanged}),
              std::vector<Row>{note("Sitemaps",
                                    "Not compared: one scan was made before Vantorel read sitemaps "
                                    "the current way. Scan again to compare.")});

    // Only unconfirmed URLs still show the count and say why.
    const SitemapChanges unconfirmed{.status = Status::compared,
                                     .urlCountBefore = 120,
                                     .urlCountAfter = 100,
                                     .unconfirmedAdded = 1,
                                     .unconfirmedRemoved = 21,
                                     .baseComplete = true,
                                     .headComplete = false};
    EXPECT_EQ(sitemapRows(unconfirmed),
              (std::vector<Row>{
                  {"Sitemap URLs", "", "120", "100", std::nullopt},
                  note("Sitemaps", "21 removed and 1 added URLs are unconfirmed: a scan couldn't "
                                   "read every sitemap in full."),
              }));

    // With a complete head the same counts do earn "(decreased)". Files follow the count row, and
    // the removed URL comes last. A file without a count after is shown as "Not read" rather than
    // as 0 URLs, and a count of 1 takes the singular.
    const SitemapChanges proven{
        .status = Status::compared,
        .urlCountBefore = 120,
        .urlCountAfter = 100,
        .removed = {"https://a.test/gone"},
        .baseComplete = true,
        .headComplete = true,
        .files = {{"https://a.test/news.xml", 30, std::nullopt}, {"https://a.test/one.xml", 2, 1}}};
    EXPECT_EQ(sitemapRows(proven),
              (std::vector<Row>{
                  {"Sitemap URLs (decreased)", "", "120", "100", std::nullopt},
                  {"Sitemap", "https://a.test/news.xml", "30 URLs", "Not read", std::nullopt},
                  {"Sitemap", "https://a.test/one.xml", "2 URLs", "1 URL", std::nullopt},
                  {"Removed from sitemaps", "https://a.test/gone", std::nullopt, std::nullopt,
                   std::nullopt},
              }));
}

} // namespace
} // namespace vantorel::ValueChangeDisplay
