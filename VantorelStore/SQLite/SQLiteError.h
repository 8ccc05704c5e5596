#pragma once

#include <VantorelCore/Support/Error.h>

#include <cstdint>
#include <string>

namespace vantorel {

// A failed SQLite call: its primary result code (extended codes are never
// switched on: 5 is busy, 19 a constraint violation, 25 a parameter index out
// of range) and SQLite's own text. Reads "SQLite error 19: …". Where the
// connection could not open or set up its file, also the errno of the
// system call that failed (13 when the user may not open it), so that the
// application can tell a permission from other faults.
class SQLiteError : public Error {
public:
    // The primary result codes the store and the application tell apart.
    static constexpr std::int32_t permission = 3;     // SQLITE_PERM
    static constexpr std::int32_t busy = 5;           // SQLITE_BUSY
    static constexpr std::int32_t readOnly = 8;       // SQLITE_READONLY
    static constexpr std::int32_t corrupt = 11;       // SQLITE_CORRUPT
    static constexpr std::int32_t constraint = 19;    // SQLITE_CONSTRAINT
    static constexpr std::int32_t authorization = 23; // SQLITE_AUTH
    static constexpr std::int32_t notADatabase = 26;  // SQLITE_NOTADB

    SQLiteError(std::int32_t code, std::string message, int systemError = 0);

    std::int32_t code() const { return m_code; }
    const std::string& message() const { return m_message; }
    // 0 when none is known.
    int systemError() const { return m_systemError; }

    bool operator==(const SQLiteError& other) const {
        return m_code == other.m_code && m_message == other.m_message;
    }

private:
    std::int32_t m_code;
    std::string m_message;
    int m_systemError = 0;
};

} // namespace vantorel
