#include <VantorelCrawler/Compression/Gzip.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

namespace vantorel::Gzip {

DecodeError::DecodeError(std::string reason)
    : Error("Not a valid gzip file: " + reason)
    , m_reason(std::move(reason)) {}

namespace {

// Internal ways out of a member; only `Invalid` reaches callers as an error.
struct Invalid {
    const char* reason;
};
struct LimitReached {};
struct EndOfInput {};

constexpr std::size_t maxCodeLength = 15;

// Canonical Huffman code: the number of codes of each length and the symbols
// ordered by length, then by value. No lookup tables: symbols are decoded one
// bit at a time, which keeps hostile tables cheap to build.
struct HuffmanTable {
    std::array<std::uint16_t, maxCodeLength + 1> counts{};
    std::vector<std::uint16_t> symbols;
};

HuffmanTable buildHuffmanTable(const std::uint8_t* lengths, std::size_t count) {
    HuffmanTable table;
    for (std::size_t symbol = 0; symbol < count; ++symbol) {
        if (lengths[symbol] != 0)
            ++table.counts[lengths[symbol]];
    }
    // Each length doubles the code space left; using more than exists is an
    // over-subscribed code. An incomplete code is fine until a gap is met.
    std::int64_t left = 1;
    for (std::size_t length = 1; length <= maxCodeLength; ++length) {
        left *= 2;
        left -= table.counts[length];
        if (left < 0)
            throw Invalid{"over-subscribed Huffman code"};
    }
    std::array<std::uint16_t, maxCodeLength + 2> offsets{};
    for (std::size_t length = 1; length <= maxCodeLength; ++length)
        offsets[length + 1] = static_cast<std::uint16_t>(offsets[length] + table.counts[length]);
    table.symbols.resize(offsets[maxCodeLength + 1]);
    for (std::size_t symbol = 0; symbol < count; ++symbol) {
        if (lengths[symbol] != 0)
            table.symbols[offsets[lengths[symbol]]++] = static_cast<std::uint16_t>(symbol);
    }
    return table;
}

const HuffmanTable& fixedLiteralTable() {
    static const HuffmanTable table = [] {
        std::array<std::uint8_t, 288> lengths{};
        for (std::size_t symbol = 0; symbol < lengths.size(); ++symbol) {
            if (symbol <= 143)
                lengths[symbol] = 8;
            else if (symbol <= 255)
                lengths[symbol] = 9;
            else if (symbol <= 279)
                lengths[symbol] = 7;
            else
                lengths[symbol] = 8;
        }
        return buildHuffmanTable(lengths.data(), lengths.size());
    }();
    return table;
}

const HuffmanTable& fixedDistanceTable() {
    static const HuffmanTable table = [] {
        std::array<std::uint8_t, 30> lengths{};
        lengths.fill(5);
        return buildHuffmanTable(lengths.data(), lengths.size());
    }();
    return table;
}

const std::array<std::uint32_t, 256>& crcTable() {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> entries{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            entries[n] = c;
        }
        return entries;
    }();
    return table;
}

std::uint32_t crc32(const char* data, std::size_t size) {
    const auto& table = crcTable();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i)
        crc = table[(crc ^ static_cast<std::uint8_t>(data[i])) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// RFC 1951 section 3.2.5.
constexpr std::array<std::uint16_t, 29> lengthBases{3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                                    15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                                    67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint8_t, 29> lengthExtraBits{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                       2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<std::uint16_t, 30> distanceBases{
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<std::uint8_t, 30> distanceExtraBits{0, 0, 0,  0,  1,  1,  2,  2,  3,  3,
                                                         4, 4, 5,  5,  6,  6,  7,  7,  8,  8,
                                                         9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
constexpr std::array<std::uint8_t, 19> codeLengthOrder{16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                       11, 4,  12, 3, 13, 2, 14, 1, 15};

class Inflater {
public:
    Inflater(std::string_view input, std::int64_t outputLimit)
        : m_input(input)
        , m_limit(static_cast<std::size_t>(std::max<std::int64_t>(0, outputLimit))) {
        const std::size_t first = std::min(4 * std::max<std::size_t>(256, input.size()), m_limit);
        m_capacity = std::max<std::size_t>(16, first);
        m_output.reserve(m_capacity);
    }

    Outcome run() {
        if (!hasMagicNumber(m_input))
            throw DecodeError("missing gzip header");
        try {
            decodeMember();
            while (m_input.size() - m_position >= 2 && hasMagicNumber(m_input.substr(m_position)))
                decodeMember();
        } catch (const Invalid& invalid) {
            throw DecodeError(invalid.reason);
        } catch (const LimitReached&) {
            m_output.resize(std::min(m_output.size(), m_limit));
            return OutputLimitExceeded{std::move(m_output)};
        } catch (const EndOfInput&) {
            return TruncatedInput{static_cast<std::int64_t>(m_output.size())};
        }
        return Complete{std::move(m_output)};
    }

private:
    std::uint8_t readByte() {
        if (m_position >= m_input.size())
            throw EndOfInput{};
        return static_cast<std::uint8_t>(m_input[m_position++]);
    }

    std::uint32_t readLittleEndian(int byteCount) {
        std::uint32_t value = 0;
        for (int i = 0; i < byteCount; ++i)
            value |= static_cast<std::uint32_t>(readByte()) << (8 * i);
        return value;
    }

    void skipZeroTerminated() {
        while (readByte() != 0) {
        }
    }

    // Least significant bit first; whole bytes are fetched only on demand, so
    // dropping the held bits aligns the reader to the next byte.
    std::uint32_t bits(int count) {
        while (m_bitCount < count) {
            m_bitBuffer |= static_cast<std::uint64_t>(readByte()) << m_bitCount;
            m_bitCount += 8;
        }
        const auto value = static_cast<std::uint32_t>(m_bitBuffer & ((1ull << count) - 1));
        m_bitBuffer >>= count;
        m_bitCount -= count;
        return value;
    }

    void dropHeldBits() {
        m_bitBuffer = 0;
        m_bitCount = 0;
    }

    void decodeMember() {
        if (readByte() != 0x1F || readByte() != 0x8B)
            throw Invalid{"missing gzip header"};
        if (readByte() != 8)
            throw Invalid{"compression method is not deflate"};
        const std::uint8_t flags = readByte();
        if (flags > 31)
            throw Invalid{"reserved header flags are set"};
        for (int i = 0; i < 6; ++i) // MTIME, XFL, OS
            readByte();
        if (flags & 0x04) {
            const std::uint32_t length = readLittleEndian(2);
            for (std::uint32_t i = 0; i < length; ++i)
                readByte();
        }
        if (flags & 0x08)
            skipZeroTerminated();
        if (flags & 0x10)
            skipZeroTerminated();
        if (flags & 0x02)
            readLittleEndian(2);

        m_memberStart = m_output.size();
        dropHeldBits();
        decodeBlocks();
        dropHeldBits();

        const std::uint32_t expectedCRC = readLittleEndian(4);
        const std::uint32_t expectedSize = readLittleEndian(4);
        const std::size_t produced = m_output.size() - m_memberStart;
        if (static_cast<std::uint32_t>(produced) != expectedSize)
            throw Invalid{"length check failed"};
        if (crc32(m_output.data() + m_memberStart, produced) != expectedCRC)
            throw Invalid{"CRC-32 check failed"};
    }

    void decodeBlocks() {
        bool last = false;
        while (!last) {
            last = bits(1) == 1;
            switch (bits(2)) {
            case 0:
                storedBlock();
                break;
            case 1:
                inflateCodes(fixedLiteralTable(), fixedDistanceTable());
                break;
            case 2:
                dynamicBlock();
                break;
            default:
                throw Invalid{"invalid block type"};
            }
        }
    }

    void storedBlock() {
        dropHeldBits();
        const std::uint32_t length = readLittleEndian(2);
        const std::uint32_t complement = readLittleEndian(2);
        if (((length + complement) & 0xFFFF) != 0xFFFF)
            throw Invalid{"stored block length check failed"};
        for (std::uint32_t i = 0; i < length; ++i) {
            if (m_position >= m_input.size())
                throw EndOfInput{};
            if (m_output.size() >= m_limit)
                throw LimitReached{};
            reserve(1);
            m_output.push_back(m_input[m_position++]);
        }
    }

    void dynamicBlock() {
        const std::uint32_t literalCount = bits(5) + 257;
        const std::uint32_t distanceCount = bits(5) + 1;
        const std::uint32_t codeLengthCount = bits(4) + 4;
        if (literalCount > 286 || distanceCount > 30)
            throw Invalid{"too many length or distance symbols"};

        std::array<std::uint8_t, 19> codeLengthLengths{};
        for (std::uint32_t i = 0; i < codeLengthCount; ++i)
            codeLengthLengths[codeLengthOrder[i]] = static_cast<std::uint8_t>(bits(3));
        const HuffmanTable codeLengthTable =
            buildHuffmanTable(codeLengthLengths.data(), codeLengthLengths.size());

        const std::uint32_t total = literalCount + distanceCount;
        std::array<std::uint8_t, 286 + 30> lengths{};
        std::uint32_t filled = 0;
        while (filled < total) {
            const std::uint16_t symbol = decodeSymbol(codeLengthTable);
            if (symbol < 16) {
                lengths[filled++] = static_cast<std::uint8_t>(symbol);
                continue;
            }
            std::uint8_t repeated = 0;
            std::uint32_t runLength = 0;
            if (symbol == 16) {
                if (filled == 0)
                    throw Invalid{"repeat with no previous length"};
                repeated = lengths[filled - 1];
                runLength = 3 + bits(2);
            } else if (symbol == 17) {
                runLength = 3 + bits(3);
            } else {
                runLength = 11 + bits(7);
            }
            if (filled + runLength > total)
                throw Invalid{"too many code lengths"};
            std::fill_n(lengths.begin() + filled, runLength, repeated);
            filled += runLength;
        }
        if (lengths[256] == 0)
            throw Invalid{"no end-of-block code"};

        const HuffmanTable literalTable = buildHuffmanTable(lengths.data(), literalCount);
        const HuffmanTable distanceTable =
            buildHuffmanTable(lengths.data() + literalCount, distanceCount);
        inflateCodes(literalTable, distanceTable);
    }

    // Canonical codes, most significant code bit first.
    std::uint16_t decodeSymbol(const HuffmanTable& table) {
        std::uint32_t code = 0;
        std::uint32_t first = 0;
        std::uint32_t index = 0;
        for (std::size_t length = 1; length <= maxCodeLength; ++length) {
            code |= bits(1);
            const std::uint32_t count = table.counts[length];
            if (code - first < count)
                return table.symbols[index + (code - first)];
            index += count;
            first += count;
            first <<= 1;
            code <<= 1;
        }
        throw Invalid{"invalid Huffman code"};
    }

    void inflateCodes(const HuffmanTable& literals, const HuffmanTable& distances) {
        for (;;) {
            const std::uint16_t symbol = decodeSymbol(literals);
            if (symbol < 256) {
                if (m_output.size() >= m_limit)
                    throw LimitReached{};
                reserve(1);
                m_output.push_back(static_cast<char>(symbol));
                continue;
            }
            if (symbol == 256)
                return;
            if (symbol > 285)
                throw Invalid{"invalid length code"};
            const std::size_t lengthIndex = symbol - 257;
            const std::size_t length =
                lengthBases[lengthIndex] + bits(lengthExtraBits[lengthIndex]);
            const std::uint16_t distanceSymbol = decodeSymbol(distances);
            if (distanceSymbol >= distanceBases.size())
                throw Invalid{"invalid Huffman code"};
            const std::size_t distance =
                distanceBases[distanceSymbol] + bits(distanceExtraBits[distanceSymbol]);
            if (distance > m_output.size() - m_memberStart)
                throw Invalid{"distance too far back"};
            copyBack(distance, length);
        }
    }

    void copyBack(std::size_t distance, std::size_t length) {
        const std::size_t room = m_limit - std::min(m_limit, m_output.size());
        const std::size_t toCopy = std::min(length, room);
        reserve(toCopy);
        if (distance == 1) {
            m_output.append(toCopy, m_output.back());
        } else {
            // Pieces of at most `distance` bytes, so an overlapping copy
            // repeats the pattern.
            std::size_t left = toCopy;
            while (left > 0) {
                const std::size_t piece = std::min(left, distance);
                const std::size_t from = m_output.size() - distance;
                m_output.append(m_output, from, piece);
                left -= piece;
            }
        }
        if (toCopy < length)
            throw LimitReached{};
    }

    // Doubles the capacity as often as needed; no append goes past the
    // limit, so the capacity stays below twice the limit.
    void reserve(std::size_t extra) {
        const std::size_t needed = m_output.size() + extra;
        if (needed <= m_capacity)
            return;
        while (m_capacity < needed)
            m_capacity *= 2;
        m_output.reserve(m_capacity);
    }

    std::string_view m_input;
    std::size_t m_limit;
    std::size_t m_position = 0;
    std::size_t m_memberStart = 0;
    std::uint64_t m_bitBuffer = 0;
    int m_bitCount = 0;
    std::size_t m_capacity = 16;
    Bytes m_output;
};

} // namespace

bool hasMagicNumber(std::string_view data) {
    return data.size() >= 2 && static_cast<std::uint8_t>(data[0]) == 0x1F &&
           static_cast<std::uint8_t>(data[1]) == 0x8B;
}

Outcome decompress(std::string_view input, std::int64_t outputLimit) {
    return Inflater(input, outputLimit).run();
}

} // namespace vantorel::Gzip
