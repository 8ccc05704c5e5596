#pragma once

// The robots.txt files of a base (earlier) and a head (later) scan, matched
// by URL. Files read by one scan only are listed apart: a scan that reached
// another origin is no change of the site's robots.txt.

#include <VantorelCore/Comparison/RobotsFileChange.h>
#include <VantorelCore/CrawlFacts/CrawlFacts.h>
#include <VantorelCore/Support/RawValueEnum.h>

#include <optional>
#include <string>
#include <vector>

namespace vantorel {

struct RobotsTxtChanges {
    enum class Status {
        compared,    // the scans read at least one robots.txt URL in common
        notRecorded, // a scan has no stored crawl facts
        notRead,     // the scans read no robots.txt URL in common
    };

    Status status = Status::notRecorded;
    std::vector<RobotsFileChange> files; // read by both and different, ascending by URL
    std::vector<std::string> onlyInBase; // ascending
    std::vector<std::string> onlyInHead; // ascending

    // Never fails.
    static RobotsTxtChanges make(const std::optional<CrawlFacts>& base,
                                 const std::optional<CrawlFacts>& head);

    bool hasChanges() const { return !files.empty(); }

    bool operator==(const RobotsTxtChanges&) const = default;
};

template <>
struct EnumTable<RobotsTxtChanges::Status> {
    using Status = RobotsTxtChanges::Status;
    static constexpr std::array entries{
        EnumEntry{Status::compared, "compared"},
        EnumEntry{Status::notRecorded, "not_recorded"},
        EnumEntry{Status::notRead, "not_read"},
    };
};

} // namespace vantorel
