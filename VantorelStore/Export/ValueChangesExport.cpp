/*
 * Turns the differences between two scans into JSON and shortens them on the way. appendTo builds
 * one Cuts from the limit and passes it down to the helpers for page changes, sitemaps and
 * robots.txt, so that one write follows one set of cuts. Counts and truncation flags are taken
 * from the uncut lists. The field filter acts only on the page_changes list and its truncation
 * flag; the change counts and the other sections cover the full comparison. toJSON is appendTo on
 * an empty object.
 */
#include <VantorelCore/Support/Overloaded.h>
#include <VantorelCore/Text/Graphemes.h>
#include <VantorelStore/Export/ExportJSON.h>
#include <VantorelStore/Export/ValueChangesExport.h>

#include <algorithm>
#include <cstdint>

namespace vantorel {

namespace {

// The cuts of one write: a list to the limit, a text to its length.
class Cuts {
public:
    explicit Cuts(std::optional<std::int64_t> limit)
        : m_limit(limit) {}

    bool limited() const { return m_limit.has_value(); }

    // How many entries of a list are written: all without a limit.
    std::size_t kept(std::size_t size, std::size_t cap = SIZE_MAX) const {
        // Without a limit the cap is ignored too: 25 entries with a cap of 20 all stay. With a
        // limit of 50 the same call gives min(25, 50, 20) = 20.
        if (!m_limit)
            return size;
        // A negative limit is raised to 0 before the cast; cast directly, -1 would become the
        // largest size_t and cut nothing.
        const auto limit = static_cast<std::size_t>(std::max<std::int64_t>(*m_limit, 0));
        return std::min({size, limit, cap});
    }
    bool truncated(std::size_t size, std::size_t cap = SIZE_MAX) const {
        // Goes through kept so that flag and list agree, which holds only when the caller passes
        // the same cap to both.
        return kept(size, cap) < size;
    }

    std::string text(const std::string& value) const {
        if (!m_limit)
            return value;
        // The limit only switches the shortening on. Its value plays no part, so limits of 5 and
        // 500 leave a text the same length.
        return Text::cutAddingEllipsis(value, ValueChangesExport::limitedTextLength);
    }

    // The first kept() entries, each cut as a text.
    Json texts(const std::vector<std::string>& values) const {
        return textsUpTo(values, kept(values.size()));
    }
    // A list-of-texts page value: at most ten entries under any limit.
    Json limitedTexts(const std::vector<std::string>& values) const {
        // Here too only the presence of a limit matters: 12 texts become 10 under a limit of 3 as
        // well as under 50.
        return textsUpTo(values, m_limit
                                     ? std::min(values.size(), ValueChangesExport::limitedTextCount)
                                     : values.size());
    }

private:
    Json textsUpTo(const std::vector<std::string>& values, std::size_t count) const {
        Json array = Json::array();
        for (std::size_t i = 0; i < count; ++i)
            array.push_back(text(values[i]));
        return array;
    }

    std::optional<std::int64_t> m_limit;
};

std::int64_t count(std::size_t size) {
    return static_cast<std::int64_t>(size);
}

Json pageValue(const PageValue& value, const Cuts& cuts) {
    // std::visit does not compile when an alternative has no matching handler, so a new kind of
    // PageValue needs its own handler here.
    return std::visit(
        Overloaded{
            [&](const PageValue::OptionalText& text) -> Json {
                return text.text ? Json(cuts.text(*text.text)) : Json(nullptr);
            },
            [&](const PageValue::TextList& list) -> Json { return cuts.limitedTexts(list.texts); },
            [](const PageValue::Count& count) -> Json { return count.count; },
            [](const PageIndexability& indexability) -> Json {
                Json json = Json::object();
                ExportJSON::put(json, "indexable", indexability.isIndexable());
                // The reasons do not pass through Cuts and are written whole under any limit.
                ExportJSON::put(json, "reasons", indexability.reasons);
                return json;
            },
            [&](const RedirectDestination& redirect) -> Json {
                Json json = Json::object();
                json["target"] =
                    redirect.target ? Json(cuts.text(*redirect.target)) : Json(nullptr);
                json["final_url"] = cuts.text(redirect.finalURL);
                return json;
            },
        },
        value.value);
}

Json pageChange(const PageValueChange& change, const Cuts& cuts) {
    Json json = Json::object();
    json["url"] = cuts.text(change.url);
    ExportJSON::put(json, "field", change.field);
    json["before"] = pageValue(change.before, cuts);
    json["after"] = pageValue(change.after, cuts);
    ExportJSON::put(json, "source", change.source);
    ExportJSON::put(json, "transition", change.transition);
    const auto* before = std::get_if<PageValue::TextList>(&change.before.value);
    const auto* after = std::get_if<PageValue::TextList>(&change.after.value);
    // The counts need a list on both sides and use the full sizes, so a list of 12 written as 10
    // entries still reports 12.
    if (before && after) {
        json["before_count"] = count(before->texts.size());
        json["after_count"] = count(after->texts.size());
    }
    if (change.field == PageValueField::indexable)
        json["noindex_lifted"] = change.noindexLifted();
    if (change.field == PageValueField::wordCount)
        ExportJSON::put(json, "word_count_delta", change.wordCountDelta());
    return json;
}

Json changeCounts(const ScanValueChanges& changes) {
    const auto byField = changes.changeCountsByField();
    Json json = Json::object();
    // Counts the changes before the field filter and the limit, so the total can exceed the
    // entries written in page_changes.
    json["total"] = count(changes.pageChanges.size());
    // Goes over the fields rather than over the map, so that a field without changes appears as 0
    // instead of being left out.
    for (const auto field : allCases<PageValueField>()) {
        const auto found = byField.find(field);
        json[std::string(rawValue(field))] = found == byField.end() ? 0 : found->second;
    }
    return json;
}

Json sitemapChanges(const SitemapChanges& sitemaps, const Cuts& cuts) {
    Json files = Json::array();
    for (std::size_t i = 0; i < cuts.kept(sitemaps.files.size()); ++i) {
        const SitemapFileChange& file = sitemaps.files[i];
        Json entry = Json::object();
        entry["url"] = cuts.text(file.url);
        ExportJSON::put(entry, "url_count_before", file.urlCountBefore);
        ExportJSON::put(entry, "url_count_after", file.urlCountAfter);
        files.push_back(std::move(entry));
    }
    Json json = Json::object();
    ExportJSON::put(json, "status", sitemaps.status);
    ExportJSON::put(json, "url_count_before", sitemaps.urlCountBefore);
    ExportJSON::put(json, "url_count_after", sitemaps.urlCountAfter);
    ExportJSON::put(json, "decreased", sitemaps.decreased());
    // With 120 added URLs and a limit of 50, 50 are written here, added_count is 120 and
    // added_truncated is true.
    json["added"] = cuts.texts(sitemaps.added);
    json["removed"] = cuts.texts(sitemaps.removed);
    json["added_count"] = count(sitemaps.added.size());
    json["removed_count"] = count(sitemaps.removed.size());
    ExportJSON::put(json, "unconfirmed_added_count", sitemaps.unconfirmedAdded);
    ExportJSON::put(json, "unconfirmed_removed_count", sitemaps.unconfirmedRemoved);
    json["added_truncated"] = cuts.truncated(sitemaps.added.size());
    json["removed_truncated"] = cuts.truncated(sitemaps.removed.size());
    ExportJSON::put(json, "base_complete", sitemaps.baseComplete);
    ExportJSON::put(json, "head_complete", sitemaps.headComplete);
    json["files"] = std::move(files);
    json["files_truncated"] = cuts.truncated(sitemaps.files.size());
    return json;
}

Json robotsLines(const std::vector<RobotsFileChange::Line>& lines, const Cuts& cuts) {
    Json array = Json::array();
    // The limit applies to each call, so added and removed lines have one each: at 50, up to 100
    // lines of a single file can be written.
    for (std::size_t i = 0; i < cuts.kept(lines.size()); ++i) {
        Json line = Json::object();
        // The group name is written whole: it is short and identifies the line.
        ExportJSON::put(line, "user_agent", lines[i].userAgent);
        line["text"] = cuts.text(lines[i].text);
        array.push_back(std::move(line));
    }
    return array;
}

Json robotsFile(const RobotsFileChange& file, const Cuts& cuts) {
    Json json = Json::object();
    json["url"] = cuts.text(file.url);
    ExportJSON::put(json, "outcome_before", file.outcomeBefore);
    ExportJSON::put(json, "outcome_after", file.outcomeAfter);
    ExportJSON::put(json, "status_code_before", file.statusCodeBefore);
    ExportJSON::put(json, "status_code_after", file.statusCodeAfter);
    ExportJSON::put(json, "bytes_before", file.bytesBefore);
    ExportJSON::put(json, "bytes_after", file.bytesAfter);
    ExportJSON::put(json, "lines_compared", file.linesCompared);
    json["lines_added"] = robotsLines(file.linesAdded, cuts);
    json["lines_removed"] = robotsLines(file.linesRemoved, cuts);
    json["lines_added_count"] = count(file.linesAdded.size());
    json["lines_removed_count"] = count(file.linesRemoved.size());
    // One flag serves both lists and is set as soon as either was cut.
    json["lines_truncated"] =
        cuts.truncated(file.linesAdded.size()) || cuts.truncated(file.linesRemoved.size());
    return json;
}

Json robotsChanges(const RobotsTxtChanges& robots, const Cuts& cuts) {
    constexpr auto cap = ValueChangesExport::robotsFileCap;
    Json files = Json::array();
    for (std::size_t i = 0; i < cuts.kept(robots.files.size(), cap); ++i)
        files.push_back(robotsFile(robots.files[i], cuts));
    Json json = Json::object();
    ExportJSON::put(json, "status", robots.status);
    json["files"] = std::move(files);
    json["file_count"] = count(robots.files.size());
    // The cap has to match the one in the loop above, or the flag would not describe the list.
    // With 25 files and a limit of 50, 20 are written and the flag is true.
    json["files_truncated"] = cuts.truncated(robots.files.size(), cap);
    // These two lists follow the limit alone, without the cap on files.
    json["files_only_in_base"] = cuts.texts(robots.onlyInBase);
    json["files_only_in_head"] = cuts.texts(robots.onlyInHead);
    return json;
}

} // namespace

void ValueChangesExport::appendTo(Json& object) const {
    const Cuts cuts(limit);
    // Pointers into changes.pageChanges spare a copy of each entry; they stay valid because this
    // const method leaves that vector unchanged.
    std::vector<const PageValueChange*> kept;
    for (const auto& change : changes.pageChanges) {
        // Filtering comes before the limit, so that the limit counts matching changes only: of 200
        // changes with 30 matching, a limit of 50 writes all 30 and sets no flag. An empty set,
        // unlike an absent one, matches nothing.
        if (!fields || fields->contains(change.field))
            kept.push_back(&change);
    }
    Json pageChanges = Json::array();
    for (std::size_t i = 0; i < cuts.kept(kept.size()); ++i)
        pageChanges.push_back(pageChange(*kept[i], cuts));

    Json unavailable = Json::object();
    for (const auto& [field, fieldCount] : changes.unavailableFields)
        unavailable[std::string(rawValue(field))] = fieldCount;
    Json pageValues = Json::object();
    ExportJSON::put(pageValues, "compared_pages", changes.comparedPages);
    ExportJSON::put(pageValues, "pages_only_in_base", changes.pagesOnlyInBase);
    ExportJSON::put(pageValues, "pages_only_in_head", changes.pagesOnlyInHead);
    pageValues["unavailable_fields"] = std::move(unavailable);
    ExportJSON::put(pageValues, "min_word_count_change", changes.minimumWordCountChange);
    pageValues["page_changes_truncated"] = cuts.truncated(kept.size());

    object["page_changes"] = std::move(pageChanges);
    object["page_change_counts"] = changeCounts(changes);
    object["page_values"] = std::move(pageValues);
    object["sitemap_changes"] = sitemapChanges(changes.sitemaps, cuts);
    object["robots_txt_changes"] = robotsChanges(changes.robotsTxt, cuts);
}

Json ValueChangesExport::toJSON() const {
    Json json = Json::object();
    appendTo(json);
    return json;
}

} // namespace vantorel
