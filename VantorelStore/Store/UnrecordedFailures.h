#pragma once

// Scan failures the database could not take, because another process held
// its write lock longer than the store waits, kept in a small file beside
// the database until the next launch records them. So a scan whose save
// failed at the application's end never reads running afterwards, nor
// interrupted without a word: it reads failed, with why it was not saved.
//
// The file is one JSON object from scan id to error text, written whole and
// atomically, readable by the user alone. A database in memory keeps none.
//
// Thread-safety: any thread may call; adds are serialised.

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace vantorel {

class UnrecordedFailures {
public:
    // For the database at the path.
    explicit UnrecordedFailures(const std::string& databasePath);

    // Where the failures of that database are kept; nothing for ":memory:".
    static std::optional<std::filesystem::path> pathFor(const std::string& databasePath);

    // Keeps the failure beside those kept already. Throws FileWriteError.
    void add(const std::string& scanID, const std::string& error);
    // Those kept; none for a missing or unreadable file.
    std::map<std::string, std::string> kept() const;
    // Once they are recorded.
    void clear();

private:
    const std::optional<std::filesystem::path> m_path;
    mutable std::mutex m_mutex;
};

} // namespace vantorel
