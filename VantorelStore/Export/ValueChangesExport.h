#pragma once

// The written form of the value changes between two scans of one website:
// the page values that changed (optionally only some fields), the number
// of changes per field, what could not be compared, and the changes of the
// sitemaps and robots.txt files. Under a limit every list is cut to it
// (robots.txt files to 20 at most), list-of-texts values to 10 entries and
// long texts to 1000 characters and "…"; whole counts and truncation flags
// beside the cut lists tell how much was left out. Without a limit nothing
// is cut. Every key is written, with null for an absent value, except the
// kind-specific keys of a page change.

#include <VantorelCore/Comparison/PageValueField.h>
#include <VantorelCore/Comparison/ScanValueChanges.h>
#include <VantorelCore/JSON/JSON.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vantorel {

struct ValueChangesExport {
    // Entries written of a list-of-texts page value under a limit.
    static constexpr std::size_t limitedTextCount = 10;
    // Characters kept of a text under a limit, before the "…".
    static constexpr std::int64_t limitedTextLength = 1000;
    // The most robots.txt files written under a limit.
    static constexpr std::size_t robotsFileCap = 20;

    ScanValueChanges changes;
    std::optional<std::int64_t> limit;              // absent: nothing is cut
    std::optional<std::set<PageValueField>> fields; // absent: every field

    // Adds the five keys to an object that may already hold others.
    void appendTo(Json& object) const;
    // An object with the five keys.
    Json toJSON() const;

    bool operator==(const ValueChangesExport&) const = default;
};

} // namespace vantorel
