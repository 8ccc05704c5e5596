#pragma once

#include <VantorelCore/Support/Bytes.h>
#include <VantorelStore/SQLite/SQLiteValue.h>

#include <cstddef>
#include <optional>
#include <vector>

namespace vantorel {

// One result row, a value per column in column order.
struct SQLiteRow {
    std::vector<SQLiteValue> values;

    // The bytes of a blob or the UTF-8 bytes of a text at the column index;
    // nothing for any other case or an index past the last column. JSON
    // columns are read through it, so a document may be kept either way.
    std::optional<Bytes> data(std::size_t index) const;

    bool operator==(const SQLiteRow&) const = default;
};

} // namespace vantorel
