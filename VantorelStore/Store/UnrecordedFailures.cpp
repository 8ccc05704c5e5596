/*
 * Keeps a map from scan id to error text in a JSON file next to the database. Adding reads the
 * file, changes one entry and writes the whole map back under one lock, so threads sharing the
 * object do not lose each other's entries. Without a path, adding and clearing do nothing and
 * reading gives an empty map.
 */
#include <VantorelCore/JSON/JSONText.h>
#include <VantorelCore/Support/AtomicFileWriter.h>
#include <VantorelStore/Store/UnrecordedFailures.h>

#include <fstream>
#include <sstream>
#include <system_error>

namespace vantorel {

namespace {

std::map<std::string, std::string> readFailures(const std::filesystem::path& path) {
    std::map<std::string, std::string> failures;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return failures;
    std::ostringstream text;
    text << file.rdbuf();
    const std::optional<Json> parsed = parseUntrustedJSON(text.str());
    if (!parsed || !parsed->is_object())
        return failures;
    // A member that is not a string is skipped alone; the others still count.
    for (const auto& [scanID, error] : parsed->items()) {
        if (error.is_string())
            failures.emplace(scanID, error.get<std::string>());
    }
    return failures;
}

} // namespace

UnrecordedFailures::UnrecordedFailures(const std::string& databasePath)
    : m_path(pathFor(databasePath)) {}

std::optional<std::filesystem::path> UnrecordedFailures::pathFor(const std::string& databasePath) {
    if (databasePath == ":memory:")
        return std::nullopt;
    return std::filesystem::path(databasePath + "-unrecorded-failures.json");
}

void UnrecordedFailures::add(const std::string& scanID, const std::string& error) {
    if (!m_path)
        return;
    std::lock_guard lock(m_mutex);
    std::map<std::string, std::string> failures = readFailures(*m_path);
    // A later failure of the same scan replaces the earlier text.
    failures.insert_or_assign(scanID, error);
    Json object = Json::object();
    for (const auto& [id, text] : failures)
        object[id] = text;
    AtomicFileWriter::write(*m_path, writeJSON(object), AtomicFileWriter::Access::ownerOnly);
}

std::map<std::string, std::string> UnrecordedFailures::kept() const {
    if (!m_path)
        return {};
    std::lock_guard lock(m_mutex);
    return readFailures(*m_path);
}

void UnrecordedFailures::clear() {
    if (!m_path)
        return;
    std::lock_guard lock(m_mutex);
    // With an error code passed, a removal that fails is ignored instead of throwing.
    std::error_code ignored;
    std::filesystem::remove(*m_path, ignored);
}

} // namespace vantorel
