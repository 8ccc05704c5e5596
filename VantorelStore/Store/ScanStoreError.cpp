/*
 * Builds the scan store's error values: each named factory picks a Case and fills only the fields
 * that case uses, leaving the id empty and the version numbers zero otherwise.
 */
#include <VantorelStore/Store/ScanStoreError.h>

namespace vantorel {

// The base Error receives the same text for every case, so the case and its fields, not that text,
// tell errors apart.
ScanStoreError::ScanStoreError(Case errorCase, std::string id, std::int64_t schemaVersion,
                               std::int64_t supported)
    : Error(unexpectedText)
    , m_case(errorCase)
    , m_id(std::move(id))
    , m_schemaVersion(schemaVersion)
    , m_supported(supported) {}

ScanStoreError ScanStoreError::scanNotFound(std::string scanID) {
    return ScanStoreError(Case::scanNotFound, std::move(scanID), 0, 0);
}

ScanStoreError ScanStoreError::projectNotFound(std::string projectID) {
    return ScanStoreError(Case::projectNotFound, std::move(projectID), 0, 0);
}

ScanStoreError ScanStoreError::scanNotRunning(std::string scanID) {
    return ScanStoreError(Case::scanNotRunning, std::move(scanID), 0, 0);
}

ScanStoreError ScanStoreError::databaseFromNewerVersion(std::int64_t schemaVersion,
                                                        std::int64_t supported) {
    // Found version first, then the supported one, e.g. 7 and 5; both are std::int64_t, so swapped
    // arguments would still compile.
    return ScanStoreError(Case::databaseFromNewerVersion, {}, schemaVersion, supported);
}

ScanStoreError ScanStoreError::invalidCursor() {
    return ScanStoreError(Case::invalidCursor, {}, 0, 0);
}

ScanStoreError ScanStoreError::notAScanDatabase() {
    return ScanStoreError(Case::notAScanDatabase, {}, 0, 0);
}

} // namespace vantorel
