#pragma once

// Two scans' readings side by side: the one rule that says whether a
// finding only one of them has was read by both, so that a comparison (or a
// verification) may call it resolved or new. Everything else is not checked.
//
// A page only one scan holds was read as absent by the other where the
// other fetched every URL it found and read, alike, everything that led the
// first to the page (each page linking to it, each sitemap listing it): none
// of them leads there any more. A page both scans could not read is unknown
// to both alike, so what the rest of the site decides, the whole crawl
// included, compares as between two whole scans; a start page that led
// nowhere in one scan alone leaves the whole crawl unread by it.

#include <VantorelCore/Comparison/ScanReading.h>

#include <optional>
#include <string>
#include <unordered_map>

namespace vantorel {

class ReadingPair {
public:
    // Both readings must outlive the pair.
    ReadingPair(const ScanReading& base, const ScanReading& head);
    ReadingPair(const ReadingPair&) = delete;
    ReadingPair& operator=(const ReadingPair&) = delete;

    // Whether both scans read what decides a finding that one of them
    // holds (the base scan when `inBase`), and judged its HTML alike.
    bool decided(const Finding& finding, bool inBase) const;
    // Whether `scan`, one of the pair, read what decides the finding;
    // `holdsFinding` says it is that scan's own.
    bool hasRead(const ScanReading& scan, const Finding& finding, bool holdsFinding) const;
    // Whether `scan` read the page at the URL: it answered with its page,
    // or the scan read it as absent.
    bool readPage(const ScanReading& scan, const std::string& url) const;
    // Whether `scan`, which does not hold the URL, read it as absent.
    bool readAsAbsent(const ScanReading& scan, const std::string& url) const;
    // Both fetched every URL they found, from start pages that led on alike,
    // and read the same pages: every page one of them holds the other read,
    // or could not read either.
    bool readSiteAlike() const;

private:
    const ScanReading& other(const ScanReading& scan) const;
    bool fetched(const ScanReading& scan, const std::string& url) const;
    bool judgedAlike(const std::string& url) const;
    bool judgedAlike(const Finding& finding) const;
    bool readSources(const ScanReading& scan, const Finding& finding) const;
    bool readSiteFiles(const ScanReading& scan, const Finding& finding) const;

    const ScanReading& m_base;
    const ScanReading& m_head;
    // What readAsAbsent and readSiteAlike worked out, by URL of the scan
    // that does not hold it (0 base, 1 head).
    mutable std::unordered_map<std::string, bool> m_absent[2];
    mutable std::optional<bool> m_siteAlike;
};

} // namespace vantorel
