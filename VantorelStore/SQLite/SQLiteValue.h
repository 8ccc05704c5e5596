#pragma once

#include <VantorelCore/Support/Bytes.h>

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace vantorel {

// One bound parameter or one column of a result row. A read value's case
// follows the value's storage class in that row, not the column's declared
// type: an INTEGER kept in a REAL column reads as an integer.
class SQLiteValue {
public:
    struct Blob {
        Bytes bytes;
        bool operator==(const Blob&) const = default;
    };
    struct Null {
        bool operator==(const Null&) const = default;
    };
    using Storage = std::variant<std::int64_t, double, std::string, Blob, Null>;

    SQLiteValue()
        : m_storage(Null{}) {}

    static SQLiteValue integer(std::int64_t value) { return SQLiteValue(value); }
    static SQLiteValue real(double value) { return SQLiteValue(value); }
    static SQLiteValue text(std::string value) { return SQLiteValue(std::move(value)); }
    static SQLiteValue blob(Bytes bytes) { return SQLiteValue(Blob{std::move(bytes)}); }
    static SQLiteValue null() { return SQLiteValue(Null{}); }
    // The text, or null when absent.
    static SQLiteValue optionalText(const std::optional<std::string>& value) {
        return value ? text(*value) : null();
    }

    const Storage& storage() const { return m_storage; }

    // The payload when the value has that case, else nullptr.
    const std::int64_t* asInteger() const { return std::get_if<std::int64_t>(&m_storage); }
    const double* asReal() const { return std::get_if<double>(&m_storage); }
    const std::string* asText() const { return std::get_if<std::string>(&m_storage); }
    // The text for a reader that owns the row to move into its record.
    std::string* asText() { return std::get_if<std::string>(&m_storage); }
    const Bytes* asBlob() const {
        const auto* blob = std::get_if<Blob>(&m_storage);
        return blob ? &blob->bytes : nullptr;
    }
    bool isNull() const { return std::holds_alternative<Null>(m_storage); }

    // Same case and equal payloads; reals compare numerically.
    bool operator==(const SQLiteValue&) const = default;

private:
    explicit SQLiteValue(Storage storage)
        : m_storage(std::move(storage)) {}

    Storage m_storage;
};

} // namespace vantorel
