/*
 * Gives a text or blob column as plain bytes, copied or as a view, and repairs column text that is
 * not UTF-8.
 */
#include <VantorelCore/Text/UTF8.h>
#include <VantorelStore/SQLite/SQLiteRow.h>

namespace vantorel {

std::optional<Bytes> SQLiteRow::data(std::size_t index) const {
    const auto bytes = dataView(index);
    return bytes ? std::optional<Bytes>(*bytes) : std::nullopt;
}

// The view points into this row's value and ends when that value is changed or destroyed.
std::optional<std::string_view> SQLiteRow::dataView(std::size_t index) const {
    if (index >= values.size())
        return std::nullopt;
    if (const auto* blob = values[index].asBlob())
        return *blob;
    if (const auto* text = values[index].asText())
        return *text;
    return std::nullopt;
}

std::string columnText(std::string_view bytes) {
    return Text::isValidUTF8(bytes) ? std::string(bytes) : Text::decodeUTF8Replacing(bytes);
}

} // namespace vantorel
