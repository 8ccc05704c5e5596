#pragma once

#include <VantorelStore/Store/ScanRecord.h>

namespace vantorel {

// What starting a scan gives back.
struct StartedScan {
    // The stored scan, status running.
    ScanRecord record;
    // No new scan was started: one of the same start address was already
    // running or being started, and `record` is that one.
    bool alreadyRunning = false;

    bool operator==(const StartedScan&) const = default;
};

} // namespace vantorel
