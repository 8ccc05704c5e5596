/*
 * Reports problems in the page address itself: uppercase letters in the path, too many characters,
 * adjacent slashes and too many query entries. checkURL handles the first two, and checkURLHygiene
 * handles the others only when the configuration holds URL hygiene settings. Both build a fresh
 * list from the page and the configuration, and the helpers above them turn the measurements into
 * evidence items. Record lists in the evidence are capped, so the full totals travel beside them.
 * Parameter values are kept out of the query evidence, which holds names and counts.
 */
#include <VantorelAnalysis/Page/PageAnalyzer.h>
#include <VantorelCore/Site/URLHygiene.h>
#include <VantorelCore/Text/Graphemes.h>
#include <VantorelCore/Text/Numbers.h>
#include <VantorelCore/Text/UTF8.h>
#include <VantorelCore/Text/Unicode.h>
#include <VantorelCore/Text/Wording.h>
#include <VantorelCore/URL/URL.h>

#include <algorithm>
#include <unordered_map>

namespace vantorel {

namespace {

using Text::integerText;

// Limits the runs spelled out in the finding's text; the evidence records up to
// maxRecordedSlashRuns of them.
constexpr std::int64_t maxShownSlashRuns = 5;
constexpr std::int64_t maxRecordedSlashRuns = 50;
constexpr std::int64_t maxRecordedParameterNames = 50;
// Upper bound on the configured parameter limit: a larger setting is lowered to this value in
// checkURLHygiene.
constexpr std::int64_t maxCountedQueryParameters = 100;
// Counted in graphemes, as the name lengths in the evidence are.
constexpr std::int64_t maxShownNameLength = 64;

// A character that reads as upper case: one scalar with the Uppercase
// property, or a cased character that upper-casing leaves as it is.
bool isUppercaseCharacter(std::string_view character) {
    // A one-byte character can only be ASCII in UTF-8, so a range test settles it without the
    // Unicode lookups below.
    if (character.size() == 1)
        return character[0] >= 'A' && character[0] <= 'Z';
    const std::u32string scalars = Text::toCodePoints(character);
    if (scalars.size() == 1 && Text::isUppercase(scalars[0]))
        return true;
    // A character that upper-casing would change is not fully upper case. This turns away
    // lower-case letters and title-case ones such as U+01C5, which upper-cases to U+01C4.
    if (Text::uppercased(character) != character)
        return false;
    // Digits and ideographs also survive upper-casing unchanged, so the character must show that
    // it has case at all. "E" followed by a combining accent is two scalars, but lower-casing
    // changes it, so it counts.
    return (scalars.size() == 1 && Text::isCased(scalars[0])) ||
           Text::lowercased(character) != character;
}

bool hasUppercaseCharacter(std::string_view text) {
    bool found = false;
    Text::forEachGrapheme(text, [&found](std::string_view character) {
        // The return value tells the walk whether to go on, so it stops at the first uppercase
        // character and "found" keeps that last answer. For an empty text it stays false.
        found = isUppercaseCharacter(character);
        return !found;
    });
    return found;
}

std::vector<EvidenceItem> urlTooLongEvidence(std::int64_t length, std::int64_t maximum) {
    return {
        EvidenceItem::make("url_length", "URL length", EvidenceRole::measured, EvidenceOrigin::url,
                           EvidenceValue::integer(length), EvidenceUnit::characters),
        EvidenceItem::make("max_url_length", "Recommended maximum", EvidenceRole::threshold,
                           EvidenceOrigin::configuration, EvidenceValue::integer(maximum),
                           EvidenceUnit::characters),
    };
}

std::vector<EvidenceItem> doubleSlashEvidence(const URLHygiene::Parts& parts,
                                              const std::vector<URLHygiene::SlashRun>& runs) {
    // Only the first 50 runs become records. With 80 runs the list holds 50, while the length
    // given with it and the separate count item both say 80.
    std::vector<EvidenceRecord> records;
    records.reserve(std::min<std::size_t>(runs.size(), maxRecordedSlashRuns));
    for (const auto& run : runs) {
        if (records.size() == static_cast<std::size_t>(maxRecordedSlashRuns))
            break;
        records.push_back({{"offset", EvidenceScalar::integer(run.offset)},
                           {"slash_count", EvidenceScalar::integer(run.slashCount)}});
    }
    const std::string display = parts.scheme + (parts.authority ? "://" + *parts.authority : ":") +
                                URLHygiene::collapsingSlashRuns(parts.path);
    const auto runCount = static_cast<std::int64_t>(runs.size());
    return {
        EvidenceItem::make("url_path", "URL path as written", EvidenceRole::observed,
                           EvidenceOrigin::url, EvidenceValue::text(parts.path)),
        EvidenceItem::make(
            "double_slash_runs", "Adjacent slashes (offset in the path, in characters as written)",
            EvidenceRole::observed, EvidenceOrigin::url, EvidenceValue::records(std::move(records)),
            std::nullopt, {.maxItems = maxRecordedSlashRuns, .length = runCount}),
        EvidenceItem::make("double_slash_run_count", "Runs of adjacent slashes",
                           EvidenceRole::measured, EvidenceOrigin::url,
                           EvidenceValue::integer(runCount), EvidenceUnit::items),
        EvidenceItem::make(
            "single_slash_display_url",
            "Shown with single slashes (display only, query left out; not claimed to be the same "
            "page)",
            EvidenceRole::reference, EvidenceOrigin::url, EvidenceValue::text(display)),
    };
}

// A long name keeps its first characters, never half a percent escape.
std::string shownParameterName(const std::string& name) {
    if (Text::graphemeCount(name) <= maxShownNameLength)
        return name;
    std::string prefix = Text::graphemePrefix(name, maxShownNameLength);
    // Looks for "%" in the last two bytes only, since an escape needs two digits after it. A
    // prefix ending in "%C" loses those two bytes; one ending in "%C3" has its "%" three bytes
    // from the end and stays whole. The fallback to 0 keeps the subtraction from wrapping on a
    // very short prefix.
    const std::size_t percent = prefix.find('%', prefix.size() >= 2 ? prefix.size() - 2 : 0);
    if (percent != std::string::npos)
        prefix.erase(percent);
    return prefix + std::string(Text::ellipsis);
}

std::vector<EvidenceItem> queryParameterEvidence(const std::vector<URLHygiene::QueryEntry>& entries,
                                                 std::int64_t maximum) {
    // Each entry goes into exactly one of three groups: no name (valueless), an empty name
    // (blank), or a real name counted by occurrence. The two counts and the occurrences therefore
    // add up to the number of entries.
    std::int64_t valueless = 0;
    std::int64_t blank = 0;
    struct NameCount {
        std::string name;
        std::int64_t occurrences = 0;
    };
    // The vector keeps names in the order they first appear, which the map cannot do. The map
    // stores positions rather than pointers because the vector may move its elements as it grows.
    std::vector<NameCount> names;
    std::unordered_map<std::string, std::size_t> indexByName;
    for (const auto& entry : entries) {
        if (!entry.name) {
            ++valueless;
        } else if (entry.name->empty()) {
            ++blank;
        } else {
            // names.size() is the position a new name is about to take, so the map entry and the
            // push below must stay together. For a repeated name the stored position comes back
            // instead: "a", "b", "a" gives a with 2 occurrences and b with 1.
            const auto [it, inserted] = indexByName.try_emplace(*entry.name, names.size());
            if (inserted)
                names.push_back({*entry.name, 0});
            ++names[it->second].occurrences;
        }
    }
    std::vector<EvidenceRecord> records;
    records.reserve(std::min<std::size_t>(names.size(), maxRecordedParameterNames));
    for (const auto& name : names) {
        if (records.size() == static_cast<std::size_t>(maxRecordedParameterNames))
            break;
        // The name may be shortened but its length is taken from the full name, so two long names
        // that look alike in the records can still be told apart when their lengths differ.
        records.push_back({{"name", EvidenceScalar::text(shownParameterName(name.name))},
                           {"name_length", EvidenceScalar::integer(Text::graphemeCount(name.name))},
                           {"occurrences", EvidenceScalar::integer(name.occurrences)}});
    }
    // Taken from the full list, not the capped records, so it stays right when there are more than
    // 50 names.
    const auto distinct = static_cast<std::int64_t>(names.size());
    return {
        EvidenceItem::make(
            "parameter_names",
            "Parameter names as written, for entries with a value (values never recorded)",
            EvidenceRole::observed, EvidenceOrigin::url, EvidenceValue::records(std::move(records)),
            std::nullopt, {.maxItems = maxRecordedParameterNames, .length = distinct}),
        EvidenceItem::make("parameter_count", "Query parameter entries", EvidenceRole::measured,
                           EvidenceOrigin::url,
                           EvidenceValue::integer(static_cast<std::int64_t>(entries.size())),
                           EvidenceUnit::items),
        EvidenceItem::make("distinct_name_count", "Distinct non-empty names",
                           EvidenceRole::measured, EvidenceOrigin::url,
                           EvidenceValue::integer(distinct), EvidenceUnit::items),
        EvidenceItem::make("blank_name_count", "Entries with an empty name and a value",
                           EvidenceRole::measured, EvidenceOrigin::url,
                           EvidenceValue::integer(blank), EvidenceUnit::items),
        EvidenceItem::make("valueless_entry_count", "Entries without a value (text not recorded)",
                           EvidenceRole::measured, EvidenceOrigin::url,
                           EvidenceValue::integer(valueless), EvidenceUnit::items),
        EvidenceItem::make("max_query_parameters",
                           "Reported above (Vantorel heuristic, not a Google limit)",
                           EvidenceRole::threshold, EvidenceOrigin::configuration,
                           EvidenceValue::integer(maximum), EvidenceUnit::items),
        EvidenceItem::make("counting_rule", "Counting rule", EvidenceRole::reference,
                           EvidenceOrigin::configuration,
                           EvidenceValue::text(std::string(URLHygiene::queryEntriesRule))),
    };
}

} // namespace

std::vector<Finding> PageAnalyzer::checkURL(const PageSnapshot& page) const {
    std::vector<Finding> findings;
    // A URL that does not parse skips the uppercase check only; the length check below works on
    // the raw text and still runs.
    if (const auto parsed = URL::parse(page.url)) {
        // Escapes are decoded first; bytes that are no UTF-8 read as U+FFFD.
        const std::string path = parsed->decodedPath();
        if (hasUppercaseCharacter(path)) {
            findings.push_back(Finding::make(IssueCode::urlUppercase, page.url, {},
                                             "Path contains uppercase letters: " + path));
        }
    }
    const std::int64_t length = Text::graphemeCount(page.url);
    // A URL exactly at the limit is accepted; one character more is reported.
    if (length > configuration.maxURLLength) {
        findings.push_back(Finding::make(
            IssueCode::urlTooLong, page.url, {},
            integerText(length) + " characters (limit " + integerText(configuration.maxURLLength) +
                ").",
            std::nullopt, FindingEvidence{urlTooLongEvidence(length, configuration.maxURLLength)}));
    }
    return findings;
}

std::vector<Finding> PageAnalyzer::checkURLHygiene(const PageSnapshot& page) const {
    // Missing hygiene settings turn off both checks of this method.
    if (!configuration.urlHygiene)
        return {};
    const std::int64_t maximum = configuration.urlHygiene->maxQueryParameters;
    const auto parts = URLHygiene::parts(page.url);
    if (!parts)
        return {};

    std::vector<Finding> findings;
    // Only the path after the authority: the "//" after the scheme, the
    // query and an encoded "%2F" never count.
    const auto runs = URLHygiene::slashRuns(parts->path);
    if (!runs.empty()) {
        const auto runCount = static_cast<std::int64_t>(runs.size());
        std::vector<std::string> examples;
        // An example is built for each run, and joinedWithRest receives the full list with the
        // limit of five, so it can account for the remainder.
        examples.reserve(runs.size());
        for (const auto& run : runs) {
            examples.push_back(std::string(static_cast<std::size_t>(run.slashCount), '/') +
                               " at character " + integerText(run.offset));
        }
        // The text shows the path cut to the limit of 200, while the evidence carries it in full.
        findings.push_back(Finding::make(
            IssueCode::urlDoubleSlash, page.url, {},
            "The path " + Text::cutWithinLimit(parts->path, 200) + " has " + integerText(runCount) +
                " run" + std::string(Text::pluralized(runCount, "", "s")) +
                " of adjacent slashes (" + Text::joinedWithRest(examples, maxShownSlashRuns) +
                "). Not judged broken or equivalent to the single-slash path.",
            std::nullopt, FindingEvidence{doubleSlashEvidence(*parts, runs)}));
    }

    // A maximum of 0 or less turns off the parameter check alone; slash findings made above are
    // still returned.
    if (maximum >= 1) {
        const auto entries = URLHygiene::queryEntries(parts->query);
        // A configured 500 becomes 100 here, and a configured 30 stays 30. The text and the
        // evidence both quote this effective limit, not the configured number.
        const std::int64_t limit = std::min(maximum, maxCountedQueryParameters);
        const auto count = static_cast<std::int64_t>(entries.size());
        // Entries with an empty name or no value count too. With a limit of 30, the 31st entry is
        // the first to cause a finding.
        if (count > limit) {
            findings.push_back(Finding::make(
                IssueCode::urlManyParameters, page.url, {},
                "The query has " + integerText(count) +
                    " parameter entries; Vantorel reports more than " + integerText(limit) +
                    " (its own configurable heuristic, not a Google limit). Parameter values are "
                    "not recorded.",
                std::nullopt, FindingEvidence{queryParameterEvidence(entries, limit)}));
        }
    }
    return findings;
}

} // namespace vantorel
