#pragma once

// A page URL taken apart as written, for the checks on runs of adjacent
// slashes and on queries with many entries. Nothing here normalises.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel::URLHygiene {

struct Parts {
    std::string scheme; // lower-cased
    // Host and port as written, without user information; absent when no
    // "//" follows the scheme.
    std::optional<std::string> authority;
    std::string path; // as written, possibly empty
    // The text after the first "?", without the fragment; empty when the "?"
    // ends the URL, absent without one.
    std::optional<std::string> query;

    bool operator==(const Parts&) const = default;
};

struct SlashRun {
    std::int64_t offset = 0;     // code points before the run's first "/"
    std::int64_t slashCount = 0; // at least 2

    bool operator==(const SlashRun&) const = default;
};

struct QueryEntry {
    // The name when the entry has a value; absent when it has none. Written
    // with everything outside "!" to "~" percent-encoded. Values are never kept.
    std::optional<std::string> name;

    bool operator==(const QueryEntry&) const = default;
};

// The identifier of the counting rule of queryEntries.
inline constexpr std::string_view queryEntriesRule = "vantorel-query-entries-1";

// Nothing when the text does not begin with a valid scheme and ":".
std::optional<Parts> parts(std::string_view urlText);

std::vector<SlashRun> slashRuns(std::string_view text);

// Every run of adjacent "/" reduced to one.
std::string collapsingSlashRuns(std::string_view text);

// Split at "&", empty pieces dropped. "a=1" has the name a; "a", "a=" and
// "a==" have no value and so no name; "=1" has the empty name.
std::vector<QueryEntry> queryEntries(const std::optional<std::string>& query);

} // namespace vantorel::URLHygiene
