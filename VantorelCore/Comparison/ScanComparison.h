#pragma once

// The findings of a base (earlier) and a head (later) scan of one website,
// sorted into four lists by identity key (code, URL and subject): resolved,
// introduced, persisting and not checked. Severity, detail and evidence are
// not part of the identity, so a finding whose detail changed persists.

#include <VantorelCore/Findings/Finding.h>
#include <VantorelCore/JSON/JSON.h>

#include <functional>
#include <string>
#include <vector>

namespace vantorel {

class ReadingPair;
class ScanReading;

struct ScanComparison {
    std::vector<Finding> resolved;   // base only, and both scans read what decides it
    std::vector<Finding> introduced; // head only, and both scans read what decides it
    std::vector<Finding> persisting; // in both: the head scan's finding
    // In one scan only, where either did not read what decides it: a page
    // it never fetched, a fetch without a response, a withheld page, a
    // partial crawl for what depends on the whole site.
    std::vector<Finding> notChecked;

    // `decided` answers for a finding in one scan only (in the base scan
    // when `inBase`) whether both scans read what decides it; it must be
    // pure, and is called synchronously, at most once per key. Within one
    // list the first finding of a key stands for it. Each list ends in
    // report order (Finding::sort), so the result does not depend on the
    // order of the inputs. Linear in the two list lengths plus the sorts;
    // never fails.
    static ScanComparison make(const std::vector<Finding>& base, const std::vector<Finding>& head,
                               const std::function<bool(const Finding&, bool inBase)>& decided);
    // The same, with what each scan read.
    static ScanComparison make(const std::vector<Finding>& base, const std::vector<Finding>& head,
                               const ScanReading& baseReading, const ScanReading& headReading);
    static ScanComparison make(const std::vector<Finding>& base, const std::vector<Finding>& head,
                               const ReadingPair& readings);

    bool operator==(const ScanComparison&) const = default;

    // Every key required.
    Json toJSON() const;
    static ScanComparison fromJSON(const Json& json);
};

} // namespace vantorel
