#pragma once

// The value changes of two scans as the flat list of rows the comparison
// screen shows: robots.txt, sitemaps, page values, then the fields that were
// not compared. Every list shows at most rowLimit rows and then one "More"
// row pointing to the export; every text from the scans is cut after
// textLimit characters and has its control characters made visible, so the
// rows stay bounded whatever the size of the scans. Pure; never fails.

#include <VantorelCore/Comparison/PageValueField.h>
#include <VantorelCore/Comparison/RobotsFileChange.h>
#include <VantorelCore/Comparison/RobotsTxtChanges.h>
#include <VantorelCore/Comparison/ScanValueChanges.h>
#include <VantorelCore/Comparison/SitemapChanges.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vantorel::ValueChangeDisplay {

inline constexpr std::int64_t rowLimit = 200;
inline constexpr std::int64_t textLimit = 2000;

struct Row {
    std::string title;                 // what changed ("Title", "robots.txt", …)
    std::string url;                   // empty for summary and note rows
    std::optional<std::string> before; // the base scan's value
    std::optional<std::string> after;  // the head scan's value
    std::optional<std::string> note;   // where the values come from, or why not compared

    bool operator==(const Row&) const = default;
};

std::vector<Row> rows(const ScanValueChanges& changes);

std::vector<Row> robotsRows(const RobotsTxtChanges& changes);
std::vector<Row> sitemapRows(const SitemapChanges& changes);
Row robotsFileRow(const RobotsFileChange& change);
// "parsed (200), 1532 bytes", "unreachable (no response)".
std::string robotsFileState(RobotsTxtFact::Outcome outcome, std::int64_t statusCode,
                            std::optional<std::int64_t> bytes);
std::vector<Row> unavailableFieldRows(const std::map<PageValueField, std::int64_t>& fields);

} // namespace vantorel::ValueChangeDisplay
