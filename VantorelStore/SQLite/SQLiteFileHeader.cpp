/*
 * Recognises a SQLite file by its first 19 bytes and takes the write version from the last of
 * them.
 */
#include <VantorelStore/SQLite/SQLiteFileHeader.h>

#include <array>
#include <fstream>
#include <string_view>

namespace vantorel {

std::optional<SQLiteFileHeader> SQLiteFileHeader::read(const std::filesystem::path& file) {
    // The length is given because a view made from the literal alone would stop before the zero
    // byte.
    static constexpr std::string_view magic{"SQLite format 3\0", 16};
    std::ifstream stream(file, std::ios::binary);
    std::array<char, 19> header{};
    stream.read(header.data(), header.size());
    if (stream.gcount() != static_cast<std::streamsize>(header.size()) ||
        std::string_view(header.data(), magic.size()) != magic)
        return std::nullopt;
    return SQLiteFileHeader{.writeVersion = static_cast<unsigned char>(header[18])};
}

} // namespace vantorel
