#include <VantorelStore/SQLite/SQLiteRow.h>

namespace vantorel {

std::optional<Bytes> SQLiteRow::data(std::size_t index) const {
    if (index >= values.size())
        return std::nullopt;
    if (const auto* blob = values[index].asBlob())
        return *blob;
    if (const auto* text = values[index].asText())
        return *text;
    return std::nullopt;
}

} // namespace vantorel
