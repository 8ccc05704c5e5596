/*
 * Flattens the differences between two scans into display rows of title, URL, before, after and
 * note. The entry point joins the robots.txt, sitemap, page value and unavailable field sections
 * in that order. A section that could not be compared becomes a single note row, and one without
 * differences adds nothing. Long lists go through one capping helper, and scanned text through one
 * helper that shortens it and exposes control characters.
 */
#include <VantorelCore/Comparison/ValueChangeDisplay.h>
#include <VantorelCore/Display/EvidenceDisplay.h>
#include <VantorelCore/Support/Saturating.h>
#include <VantorelCore/Text/Graphemes.h>
#include <VantorelCore/Text/Numbers.h>
#include <VantorelCore/Text/Wording.h>

#include <algorithm>
#include <string_view>

namespace vantorel::ValueChangeDisplay {

namespace {

// A text from the scans as a row shows it.
std::string shown(std::string_view text) {
    // Cutting comes first, so the limit counts characters of the scanned text and not those that
    // stand in for control characters.
    return EvidenceDisplay::visualizingControlCharacters(Text::cutAddingEllipsis(text, textLimit));
}

Row noteRow(std::string title, std::string note) {
    return {.title = std::move(title), .note = std::move(note)};
}

// The first rowLimit entries as rows, then a "More" row for the rest.
template <typename Entry, typename MakeRow>
void appendCapped(std::vector<Row>& rows, const std::vector<Entry>& entries,
                  std::string_view singular, std::string_view plural, MakeRow&& makeRow) {
    // With 250 entries this gives 200 rows and a "More" row for the other 50; with exactly 200
    // there is no "More" row. A list thus adds at most 201 rows.
    const std::size_t shownCount = std::min(entries.size(), static_cast<std::size_t>(rowLimit));
    for (std::size_t i = 0; i < shownCount; ++i)
        rows.push_back(makeRow(entries[i]));
    if (entries.size() > shownCount) {
        const auto leftOut = static_cast<std::int64_t>(entries.size() - shownCount);
        rows.push_back(
            noteRow("More", Text::integerText(leftOut) + " more " +
                                std::string(Text::pluralized(leftOut, singular, plural)) +
                                ". The export has all of them."));
    }
}

// Absent means the lines were compared and none differ, while a failed comparison yields a text,
// so the two cases stay apart on screen.
std::optional<std::string> changedLinesNote(const RobotsFileChange& change) {
    if (!change.linesCompared)
        return "Rules not compared: a scan couldn't read the file.";
    std::string note;
    const auto appendLines = [&note](const std::vector<RobotsFileChange::Line>& lines,
                                     std::string_view mark) {
        // The cap holds for each list separately, so at most 400 lines are joined before the text
        // limit applies.
        const std::size_t count = std::min(lines.size(), static_cast<std::size_t>(rowLimit));
        for (std::size_t i = 0; i < count; ++i) {
            // Both calls append to the same note, so this also puts the break between the last
            // removed and the first added line.
            if (!note.empty())
                note += '\n';
            note += mark;
            note += lines[i].displayText();
        }
    };
    appendLines(change.linesRemoved, "\u2212 ");
    appendLines(change.linesAdded, "+ ");
    if (note.empty())
        return std::nullopt;
    // The limit covers the joined lines as a whole, not each line.
    return shown(note);
}

std::optional<std::string> countText(const std::optional<std::int64_t>& count) {
    if (!count)
        return std::nullopt;
    return Text::integerText(*count);
}

// Zero is a real count and is shown as a number of URLs; only an absent count becomes "Not read".
std::string fileCountText(const std::optional<std::int64_t>& count) {
    return count ? Text::countedText(*count, "URL", "URLs") : "Not read";
}

Row urlRow(std::string title, const std::string& url) {
    return {.title = std::move(title), .url = shown(url)};
}

// A lifted noindex gets its own title in place of the field's. The note stays absent when the
// change names no source.
Row pageRow(const PageValueChange& change) {
    Row row;
    row.title = change.noindexLifted() ? "Indexability (noindex removed)"
                                       : std::string(displayTitle(change.field));
    row.url = shown(change.url);
    row.before = shown(change.before.displayText());
    row.after = shown(change.after.displayText());
    if (change.source)
        row.note = std::string(label(*change.source));
    return row;
}

} // namespace

std::vector<Row> rows(const ScanValueChanges& changes) {
    std::vector<Row> result = robotsRows(changes.robotsTxt);
    const auto sitemaps = sitemapRows(changes.sitemaps);
    result.insert(result.end(), sitemaps.begin(), sitemaps.end());
    // All fields share this one cap, so many changes of one field can use up the rows of pages
    // that sort later.
    appendCapped(result, changes.pageChanges, "page change", "page changes", pageRow);
    const auto unavailable = unavailableFieldRows(changes.unavailableFields);
    result.insert(result.end(), unavailable.begin(), unavailable.end());
    return result;
}

// Each status other than compared ends in one note row. A comparison that found no changed file
// returns an empty list.
std::vector<Row> robotsRows(const RobotsTxtChanges& changes) {
    switch (changes.status) {
    case RobotsTxtChanges::Status::notRecorded:
        return {noteRow("robots.txt", "Not compared: a scan stored no robots.txt data.")};
    case RobotsTxtChanges::Status::notRead:
        return {
            noteRow("robots.txt", "Not compared: the scans read no robots.txt file in common.")};
    case RobotsTxtChanges::Status::compared:
        break;
    }
    std::vector<Row> result;
    appendCapped(result, changes.files, "robots.txt file", "robots.txt files", robotsFileRow);
    return result;
}

Row robotsFileRow(const RobotsFileChange& change) {
    return {.title = "robots.txt",
            .url = shown(change.url),
            .before =
                robotsFileState(change.outcomeBefore, change.statusCodeBefore, change.bytesBefore),
            .after =
                robotsFileState(change.outcomeAfter, change.statusCodeAfter, change.bytesAfter),
            .note = changedLinesNote(change)};
}

// Status code 0 stands for a request without a response. The size is left out when absent, so a
// 404 without one ends in "(404)", while a recorded size of 0 is still shown.
std::string robotsFileState(RobotsTxtFact::Outcome outcome, std::int64_t statusCode,
                            std::optional<std::int64_t> bytes) {
    std::string text(rawValue(outcome));
    text += " (";
    text += statusCode == 0 ? "no response" : Text::integerText(statusCode);
    text += ")";
    if (bytes)
        text += ", " + Text::countedText(*bytes, "byte", "bytes");
    return text;
}

std::vector<Row> sitemapRows(const SitemapChanges& changes) {
    switch (changes.status) {
    case SitemapChanges::Status::notRecorded:
        return {noteRow("Sitemaps", "Not compared: a scan stored no sitemap data.")};
    case SitemapChanges::Status::notRead:
        return {noteRow("Sitemaps", "Not compared: a scan read no sitemap.")};
    case SitemapChanges::Status::readerChanged:
        return {noteRow("Sitemaps", "Not compared: one scan was made before Vantorel read sitemaps "
                                    "the current way. Scan again to compare.")};
    case SitemapChanges::Status::compared:
        break;
    }
    // The saturating sum keeps two huge counts from overflowing.
    const std::int64_t unconfirmed =
        saturatingAdd(changes.unconfirmedAdded, changes.unconfirmedRemoved);
    // Without this exit, two scans with equal sitemaps would still show the summary row below.
    if (changes.added.empty() && changes.removed.empty() && changes.files.empty() &&
        unconfirmed < 1)
        return {};

    std::vector<Row> result;
    // decreased() may be absent, and comparing with true treats that like false. A fall from 120
    // to 100 URLs is titled as decreased only if the head listing is complete; otherwise the plain
    // title stands beside the same two counts.
    result.push_back(
        {.title = changes.decreased() == true ? "Sitemap URLs (decreased)" : "Sitemap URLs",
         .before = countText(changes.urlCountBefore),
         .after = countText(changes.urlCountAfter)});
    if (unconfirmed > 0)
        result.push_back(noteRow(
            "Sitemaps", Text::integerText(changes.unconfirmedRemoved) + " removed and " +
                            Text::integerText(changes.unconfirmedAdded) +
                            " added URLs are unconfirmed: a scan couldn't read every sitemap in "
                            "full."));
    // Files, added and removed URLs are capped one by one, so none crowds out another. With the
    // summary and the unconfirmed note, this section has at most 2 + 3 × 201 = 605 rows.
    appendCapped(result, changes.files, "sitemap", "sitemaps", [](const SitemapFileChange& file) {
        Row row = urlRow("Sitemap", file.url);
        row.before = fileCountText(file.urlCountBefore);
        row.after = fileCountText(file.urlCountAfter);
        return row;
    });
    appendCapped(result, changes.added, "added URL", "added URLs",
                 [](const std::string& url) { return urlRow("Added to sitemaps", url); });
    appendCapped(result, changes.removed, "removed URL", "removed URLs",
                 [](const std::string& url) { return urlRow("Removed from sitemaps", url); });
    return result;
}

// Rows follow the order of allCases, and fields without an entry are skipped. No cap is needed, as
// a field gives at most one row.
std::vector<Row> unavailableFieldRows(const std::map<PageValueField, std::int64_t>& fields) {
    std::vector<Row> result;
    for (PageValueField field : allCases<PageValueField>()) {
        const auto it = fields.find(field);
        if (it == fields.end())
            continue;
        result.push_back(noteRow(std::string(displayTitle(field)),
                                 "Not compared on " +
                                     Text::countedText(it->second, "page", "pages") +
                                     ": a scan didn't record it or cut it."));
    }
    return result;
}

} // namespace vantorel::ValueChangeDisplay
