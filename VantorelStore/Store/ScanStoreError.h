#pragma once

#include <VantorelCore/Support/Error.h>

#include <cstdint>
#include <string>

namespace vantorel {

// The scan store's own failures. The store attaches no words: the
// application and the MCP tools choose what they show for each case, so
// description() is only the general "Something went wrong" text.
class ScanStoreError : public Error {
public:
    enum class Case {
        scanNotFound,
        projectNotFound,
        scanNotRunning,
        databaseFromNewerVersion,
        invalidCursor,
        notAScanDatabase
    };

    static ScanStoreError scanNotFound(std::string scanID);
    static ScanStoreError projectNotFound(std::string projectID);
    static ScanStoreError scanNotRunning(std::string scanID);
    // Also for a schema version below zero, which no release writes.
    static ScanStoreError databaseFromNewerVersion(std::int64_t schemaVersion,
                                                   std::int64_t supported);
    static ScanStoreError invalidCursor();
    // An SQLite database that Vantorel did not make (another program's),
    // which the store must not write into.
    static ScanStoreError notAScanDatabase();

    Case errorCase() const { return m_case; }
    // The scan or project id of the first three cases; empty otherwise.
    const std::string& id() const { return m_id; }
    // Of databaseFromNewerVersion; 0 otherwise.
    std::int64_t schemaVersion() const { return m_schemaVersion; }
    std::int64_t supported() const { return m_supported; }

    bool operator==(const ScanStoreError& other) const {
        return m_case == other.m_case && m_id == other.m_id &&
               m_schemaVersion == other.m_schemaVersion && m_supported == other.m_supported;
    }

private:
    ScanStoreError(Case errorCase, std::string id, std::int64_t schemaVersion,
                   std::int64_t supported);

    Case m_case;
    std::string m_id;
    std::int64_t m_schemaVersion = 0;
    std::int64_t m_supported = 0;
};

} // namespace vantorel
