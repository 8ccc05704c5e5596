#pragma once

#include <VantorelCore/Support/Bytes.h>
#include <VantorelStore/SQLite/SQLiteValue.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel {

// One result row, a value per column in column order.
struct SQLiteRow {
    std::vector<SQLiteValue> values;

    // The bytes of a blob or the UTF-8 bytes of a text at the column index;
    // nothing for any other case or an index past the last column. JSON
    // columns are read through it, so a document may be kept either way.
    std::optional<Bytes> data(std::size_t index) const;
    // The same bytes where the row holds them, for a reader that only reads
    // them (stored documents run to half a megabyte).
    std::optional<std::string_view> dataView(std::size_t index) const;

    bool operator==(const SQLiteRow&) const = default;
};

// A text column's bytes as a row gives them: repaired where they are not
// UTF-8, so every text read from the store is.
std::string columnText(std::string_view bytes);

} // namespace vantorel
