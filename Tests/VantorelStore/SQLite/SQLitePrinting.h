/*
 * Gives GoogleTest its printers for SQLite values and errors; it finds them by argument-dependent
 * lookup, so they must stay in the namespace of those types.
 */
#pragma once

#include <VantorelStore/SQLite/SQLiteError.h>
#include <VantorelStore/SQLite/SQLiteValue.h>

#include <ostream>

namespace vantorel {

// Readable values in failure messages.
inline void PrintTo(const SQLiteValue& value, std::ostream* out) {
    // Tests the pointer, not the number, so a stored 0 still prints as integer(0).
    if (const auto* integer = value.asInteger())
        *out << "integer(" << *integer << ")";
    else if (const auto* real = value.asReal())
        *out << "real(" << *real << ")";
    else if (const auto* text = value.asText())
        *out << "text(\"" << *text << "\")";
    else if (const auto* blob = value.asBlob())
        *out << "blob(" << blob->size() << " bytes)";
    else
        *out << "null";
}

inline void PrintTo(const SQLiteError& error, std::ostream* out) {
    *out << error.description();
}

} // namespace vantorel
