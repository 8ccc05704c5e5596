#pragma once

#include <VantorelCore/Support/Error.h>

#include <cstdint>
#include <string>

namespace vantorel {

// A failed SQLite call: its primary result code (extended codes are never
// switched on: 5 is busy, 19 a constraint violation, 25 a parameter index out
// of range) and SQLite's own text. Reads "SQLite error 19: …".
class SQLiteError : public Error {
public:
    SQLiteError(std::int32_t code, std::string message);

    std::int32_t code() const { return m_code; }
    const std::string& message() const { return m_message; }

    bool operator==(const SQLiteError& other) const {
        return m_code == other.m_code && m_message == other.m_message;
    }

private:
    std::int32_t m_code;
    std::string m_message;
};

} // namespace vantorel
