#include <Tests/Support/ZlibCompression.h>
#include <VantorelCrawler/Compression/Gzip.h>

#include <cstdint>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace vantorel {
namespace {

using testing::gzipCompress;
using testing::GzipOptions;

constexpr std::int64_t noLimit = std::int64_t{1} << 40;

std::string bytes(std::initializer_list<unsigned> values) {
    std::string out;
    for (unsigned v : values)
        out.push_back(static_cast<char>(v));
    return out;
}

std::string failureReason(std::string_view input, std::int64_t limit = noLimit) {
    try {
        Gzip::decompress(input, limit);
    } catch (const Gzip::DecodeError& error) {
        EXPECT_EQ(error.description(), "Not a valid gzip file: " + error.reason());
        return error.reason();
    }
    return "(no error)";
}

// Text with repeats, so that zlib uses back-references of many distances.
std::string sampleText(std::size_t size, std::uint32_t seed) {
    std::mt19937 random(seed);
    const std::vector<std::string> words{"sitemap", "<url>", "<loc>",   "https://example.org/",
                                         "</loc>",  "\n",    "lastmod", "2024-05-01",
                                         " "};
    std::string text;
    while (text.size() < size)
        text += words[random() % words.size()];
    text.resize(size);
    return text;
}

std::string randomBytes(std::size_t size, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::string out(size, '\0');
    for (auto& c : out)
        c = static_cast<char>(random());
    return out;
}

// DEFLATE bits written least significant first; Huffman codes most
// significant bit first, as RFC 1951 packs them.
class BitWriter {
public:
    void bits(std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i)
            bit((value >> i) & 1);
    }
    void code(std::uint32_t value, int length) {
        for (int i = length - 1; i >= 0; --i)
            bit((value >> i) & 1);
    }
    std::string finish() {
        if (m_count > 0)
            m_out.push_back(static_cast<char>(m_byte));
        m_byte = 0;
        m_count = 0;
        return m_out;
    }

private:
    void bit(std::uint32_t b) {
        m_byte |= b << m_count;
        if (++m_count == 8) {
            m_out.push_back(static_cast<char>(m_byte));
            m_byte = 0;
            m_count = 0;
        }
    }
    std::string m_out;
    std::uint32_t m_byte = 0;
    int m_count = 0;
};

std::string memberHeader() {
    return bytes({0x1F, 0x8B, 8, 0, 0, 0, 0, 0, 0, 3});
}

// A member around hand-made DEFLATE data, with the trailer zlib would write.
std::string member(const std::string& deflate, std::string_view content) {
    const std::string reference = gzipCompress(content);
    return memberHeader() + deflate + reference.substr(reference.size() - 8);
}

std::string fixedLiteral(unsigned char c) {
    BitWriter writer;
    writer.bits(1, 1); // BFINAL
    writer.bits(1, 2); // fixed codes
    writer.code(0x30 + c, 8);
    writer.code(0, 7); // end of block
    return writer.finish();
}

TEST(Gzip, RecognisesTheMagicNumber) {
    EXPECT_TRUE(Gzip::hasMagicNumber(bytes({0x1F, 0x8B})));
    EXPECT_TRUE(Gzip::hasMagicNumber(gzipCompress("x")));
    EXPECT_FALSE(Gzip::hasMagicNumber(bytes({0x1F})));
    EXPECT_FALSE(Gzip::hasMagicNumber(bytes({0x8B, 0x1F})));
    EXPECT_FALSE(Gzip::hasMagicNumber(""));
}

TEST(Gzip, DecodesWhatZlibWrites) {
    struct Case {
        const char* name;
        std::string content;
        GzipOptions options;
    };
    const std::vector<Case> cases{
        {"empty", "", {}},
        {"dynamic codes", sampleText(200'000, 1), {}},
        {"fixed codes", sampleText(50'000, 2), {.fixedCodes = true}},
        {"stored blocks", randomBytes(150'000, 3), {.level = 0}},
        {"incompressible", randomBytes(70'000, 4), {.level = 9}},
        {"long runs", std::string(100'000, 'a') + std::string(40'000, 'b'), {}},
        {"optional header fields",
         "hello",
         {.name = "sitemap.xml",
          .comment = "made in a test",
          .extra = std::string("ab\0cd", 5),
          .headerCRC = true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto outcome = Gzip::decompress(gzipCompress(c.content, c.options), noLimit);
        EXPECT_EQ(outcome, Gzip::Outcome{Gzip::Complete{c.content}});
    }
}

TEST(Gzip, JoinsMembersAndIgnoresTrailingBytes) {
    const std::string first = gzipCompress("first member, ");
    const std::string second = gzipCompress(sampleText(10'000, 5));
    EXPECT_EQ(Gzip::decompress(first + second, noLimit),
              Gzip::Outcome{Gzip::Complete{"first member, " + sampleText(10'000, 5)}});
    EXPECT_EQ(Gzip::decompress(first + std::string(7, '\0'), noLimit),
              Gzip::Outcome{Gzip::Complete{"first member, "}});
    EXPECT_EQ(Gzip::decompress(first + "garbage", noLimit),
              Gzip::Outcome{Gzip::Complete{"first member, "}});
    EXPECT_EQ(Gzip::decompress(first + "\x1F", noLimit),
              Gzip::Outcome{Gzip::Complete{"first member, "}});
}

TEST(Gzip, ReportsInputThatEndsTooEarly) {
    const std::string content = sampleText(30'000, 6);
    const std::string file = gzipCompress(content);
    EXPECT_EQ(Gzip::decompress(bytes({0x1F, 0x8B}), noLimit),
              Gzip::Outcome{Gzip::TruncatedInput{0}});
    // Cut inside the trailer: the member's whole output was produced.
    EXPECT_EQ(Gzip::decompress(file.substr(0, file.size() - 3), noLimit),
              Gzip::Outcome{Gzip::TruncatedInput{static_cast<std::int64_t>(content.size())}});
    // A second member that is only its magic number.
    EXPECT_EQ(Gzip::decompress(file + bytes({0x1F, 0x8B}), noLimit),
              Gzip::Outcome{Gzip::TruncatedInput{static_cast<std::int64_t>(content.size())}});
    // Every cut gives a truncation, never an error, and never more output.
    for (std::size_t cut = 2; cut < file.size(); cut += 97) {
        const auto outcome = Gzip::decompress(file.substr(0, cut), noLimit);
        ASSERT_TRUE(std::holds_alternative<Gzip::TruncatedInput>(outcome)) << cut;
        EXPECT_LE(std::get<Gzip::TruncatedInput>(outcome).producedBytes,
                  static_cast<std::int64_t>(content.size()));
    }
}

TEST(Gzip, StopsAtTheOutputLimit) {
    const std::string content = sampleText(10'000, 7);
    const std::string file = gzipCompress(content);
    const auto size = static_cast<std::int64_t>(content.size());
    EXPECT_EQ(Gzip::decompress(file, size), Gzip::Outcome{Gzip::Complete{content}});
    EXPECT_EQ(Gzip::decompress(file, size - 1),
              Gzip::Outcome{Gzip::OutputLimitExceeded{content.substr(0, content.size() - 1)}});
    EXPECT_EQ(Gzip::decompress(file, 1234),
              Gzip::Outcome{Gzip::OutputLimitExceeded{content.substr(0, 1234)}});
    EXPECT_EQ(Gzip::decompress(file, 0), Gzip::Outcome{Gzip::OutputLimitExceeded{""}});
    EXPECT_EQ(Gzip::decompress(file, -5), Gzip::Outcome{Gzip::OutputLimitExceeded{""}});
    EXPECT_EQ(Gzip::decompress(gzipCompress(""), 0), Gzip::Outcome{Gzip::Complete{""}});
    // Stored blocks stop at the limit too.
    const std::string stored = gzipCompress(content, {.level = 0});
    EXPECT_EQ(Gzip::decompress(stored, 100),
              Gzip::Outcome{Gzip::OutputLimitExceeded{content.substr(0, 100)}});
    // The limit counts the output of all members together.
    EXPECT_EQ(Gzip::decompress(gzipCompress("abc") + gzipCompress("def"), 4),
              Gzip::Outcome{Gzip::OutputLimitExceeded{"abcd"}});
}

TEST(Gzip, NamesEachMalformation) {
    const std::string valid = gzipCompress("some content");
    auto withByte = [&](std::size_t index, unsigned value) {
        std::string copy = valid;
        copy[index] = static_cast<char>(value);
        return copy;
    };
    auto trailerChanged = [&](bool crc, bool size) {
        std::string copy = valid;
        if (crc)
            copy[copy.size() - 8] ^= 0x01;
        if (size)
            copy[copy.size() - 4] ^= 0x01;
        return copy;
    };
    BitWriter storedWithBadComplement;
    storedWithBadComplement.bits(1, 1);
    storedWithBadComplement.bits(0, 2);
    const std::string badStored = storedWithBadComplement.finish() + bytes({3, 0, 0x00, 0x00});

    BitWriter blockType3;
    blockType3.bits(1, 1);
    blockType3.bits(3, 2);

    BitWriter literal286; // fixed code 11000110
    literal286.bits(1, 1);
    literal286.bits(1, 2);
    literal286.code(0xC6, 8);
    literal286.bits(0, 16);

    BitWriter distance30; // 'a', length 3, fixed distance code 11110
    distance30.bits(1, 1);
    distance30.bits(1, 2);
    distance30.code(0x30 + 'a', 8);
    distance30.code(1, 7);
    distance30.code(30, 5);
    distance30.bits(0, 16);

    BitWriter tooFarBack; // 'a', then a back-reference of distance 2
    tooFarBack.bits(1, 1);
    tooFarBack.bits(1, 2);
    tooFarBack.code(0x30 + 'a', 8);
    tooFarBack.code(1, 7);
    tooFarBack.code(1, 5);
    tooFarBack.code(0, 7);

    BitWriter tooManySymbols; // HLIT 257 + 30
    tooManySymbols.bits(1, 1);
    tooManySymbols.bits(2, 2);
    tooManySymbols.bits(30, 5);
    tooManySymbols.bits(0, 5);
    tooManySymbols.bits(0, 4);
    tooManySymbols.bits(0, 16);

    // Dynamic block headers with four code-length lengths (symbols 16, 17,
    // 18 and 0).
    auto dynamicHeader = [](BitWriter& writer) {
        writer.bits(1, 1);
        writer.bits(2, 2);
        writer.bits(0, 5); // HLIT 257
        writer.bits(0, 5); // HDIST 1
        writer.bits(0, 4); // HCLEN 4: symbols 16, 17, 18, 0
    };
    BitWriter repeatFirst;
    dynamicHeader(repeatFirst);
    repeatFirst.bits(1, 3); // 16
    repeatFirst.bits(0, 3); // 17
    repeatFirst.bits(0, 3); // 18
    repeatFirst.bits(1, 3); // 0
    repeatFirst.code(1, 1); // 16, before any length: codes go 0 -> "0", 16 -> "1"

    repeatFirst.bits(0, 16);

    BitWriter overSubscribed;
    dynamicHeader(overSubscribed);
    overSubscribed.bits(1, 3);
    overSubscribed.bits(1, 3);
    overSubscribed.bits(1, 3);
    overSubscribed.bits(0, 3);
    overSubscribed.bits(0, 16);

    // Symbol 18 (code 1) with 138 zeros, twice: 276 lengths where 258 fit.
    BitWriter tooManyLengths;
    dynamicHeader(tooManyLengths);
    tooManyLengths.bits(0, 3); // 16
    tooManyLengths.bits(0, 3); // 17
    tooManyLengths.bits(1, 3); // 18
    tooManyLengths.bits(1, 3); // 0
    tooManyLengths.code(1, 1); // 18
    tooManyLengths.bits(127, 7);
    tooManyLengths.code(1, 1);
    tooManyLengths.bits(127, 7);
    tooManyLengths.bits(0, 16);

    // Only zeros: symbol 256 gets no code.
    BitWriter noEndOfBlock;
    dynamicHeader(noEndOfBlock);
    noEndOfBlock.bits(0, 3);
    noEndOfBlock.bits(0, 3);
    noEndOfBlock.bits(1, 3);
    noEndOfBlock.bits(1, 3);
    noEndOfBlock.code(1, 1);
    noEndOfBlock.bits(127, 7); // 138 zeros
    noEndOfBlock.code(1, 1);
    noEndOfBlock.bits(109, 7); // 120 zeros, 258 in all
    noEndOfBlock.bits(0, 16);

    // A code-length code with the single code "0": the bit 1 starts no code.
    BitWriter invalidCode;
    invalidCode.bits(1, 1);
    invalidCode.bits(2, 2);
    invalidCode.bits(0, 5);
    invalidCode.bits(0, 5);
    invalidCode.bits(0, 4);
    invalidCode.bits(0, 3); // 16
    invalidCode.bits(0, 3); // 17
    invalidCode.bits(1, 3); // 18: code 0
    invalidCode.bits(0, 3); // 0
    invalidCode.code(1, 1);
    invalidCode.bits(0, 16);

    struct Case {
        const char* name;
        std::string input;
        const char* reason;
    };
    const std::vector<Case> cases{
        {"empty input", "", "missing gzip header"},
        {"one byte", bytes({0x1F}), "missing gzip header"},
        {"no magic number", "hello, world", "missing gzip header"},
        {"compression method 7", withByte(2, 7), "compression method is not deflate"},
        {"reserved flag", withByte(3, 0x20), "reserved header flags are set"},
        {"block type 3", memberHeader() + blockType3.finish(), "invalid block type"},
        {"stored complement", memberHeader() + badStored, "stored block length check failed"},
        {"HLIT above 286", memberHeader() + tooManySymbols.finish(),
         "too many length or distance symbols"},
        {"repeat first", memberHeader() + repeatFirst.finish(), "repeat with no previous length"},
        {"over-subscribed", memberHeader() + overSubscribed.finish(),
         "over-subscribed Huffman code"},
        {"too many code lengths", memberHeader() + tooManyLengths.finish(),
         "too many code lengths"},
        {"no end-of-block", memberHeader() + noEndOfBlock.finish(), "no end-of-block code"},
        {"no code matches", memberHeader() + invalidCode.finish(), "invalid Huffman code"},
        {"literal 286", memberHeader() + literal286.finish(), "invalid length code"},
        {"fixed distance 30", memberHeader() + distance30.finish(), "invalid Huffman code"},
        {"distance too far", memberHeader() + tooFarBack.finish() + std::string(8, '\0'),
         "distance too far back"},
        {"wrong CRC", trailerChanged(true, false), "CRC-32 check failed"},
        {"wrong length", trailerChanged(false, true), "length check failed"},
        {"both wrong: length first", trailerChanged(true, true), "length check failed"},
        {"bad later member", valid + withByte(2, 7), "compression method is not deflate"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(failureReason(c.input), c.reason);
    }
}

TEST(Gzip, BackReferencesStayInsideTheirMember) {
    // A second member whose first code is a back-reference would reach into
    // the first member's output.
    BitWriter reference;
    reference.bits(1, 1);
    reference.bits(1, 2);
    reference.code(1, 7); // length 3
    reference.code(0, 5); // distance 1
    reference.code(0, 7);
    const std::string second = memberHeader() + reference.finish() + std::string(8, '\0');
    EXPECT_EQ(failureReason(gzipCompress("abc") + second), "distance too far back");
}

TEST(Gzip, HandMadeBlocksDecode) {
    // A dynamic block whose distance code has no codes at all, holding only
    // literals: code-length symbols 0, 1 and 18 get two-bit codes 00, 01, 10.
    BitWriter writer;
    writer.bits(1, 1);
    writer.bits(2, 2);
    writer.bits(0, 5);  // HLIT 257
    writer.bits(0, 5);  // HDIST 1
    writer.bits(14, 4); // HCLEN 18: up to symbol 1 in the transmission order
    const std::vector<unsigned> order{16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1};
    for (unsigned symbol : order)
        writer.bits(symbol == 0 || symbol == 1 || symbol == 18 ? 2 : 0, 3);
    writer.code(2, 2); // 18: 11 + 86 = 97 zeros
    writer.bits(86, 7);
    writer.code(1, 2); // 'a' has length 1
    writer.code(2, 2); // 138 zeros
    writer.bits(127, 7);
    writer.code(2, 2); // 20 zeros: up to symbol 255
    writer.bits(9, 7);
    writer.code(1, 2); // 256 has length 1
    writer.code(0, 2); // the one distance length is 0
    writer.code(0, 1); // 'a'
    writer.code(0, 1); // 'a'
    writer.code(1, 1); // end of block
    EXPECT_EQ(Gzip::decompress(member(writer.finish(), "aa"), noLimit),
              Gzip::Outcome{Gzip::Complete{"aa"}});

    // Two fixed blocks, the first not final.
    BitWriter twoBlocks;
    twoBlocks.bits(0, 1);
    twoBlocks.bits(1, 2);
    twoBlocks.code(0x30 + 'x', 8);
    twoBlocks.code(0, 7);
    twoBlocks.bits(1, 1);
    twoBlocks.bits(1, 2);
    twoBlocks.code(0x30 + 'y', 8);
    twoBlocks.code(0, 7);
    EXPECT_EQ(Gzip::decompress(member(twoBlocks.finish(), "xy"), noLimit),
              Gzip::Outcome{Gzip::Complete{"xy"}});
    EXPECT_EQ(Gzip::decompress(member(fixedLiteral('z'), "z"), noLimit),
              Gzip::Outcome{Gzip::Complete{"z"}});
}

TEST(Gzip, HostileInputStaysWithinTheLimit) {
    // Mutated files: the decoder never crashes, never passes the limit, and
    // agrees with zlib whenever it claims success.
    const std::string original = gzipCompress(sampleText(4'000, 8));
    std::mt19937 random(9);
    for (int round = 0; round < 3'000; ++round) {
        std::string input = original;
        const int flips = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < flips; ++i)
            input[10 + random() % (input.size() - 10)] = static_cast<char>(random());
        const std::int64_t limit = 1 + static_cast<std::int64_t>(random() % 8'000);
        try {
            const auto outcome = Gzip::decompress(input, limit);
            if (const auto* complete = std::get_if<Gzip::Complete>(&outcome)) {
                EXPECT_LE(static_cast<std::int64_t>(complete->data.size()), limit);
                EXPECT_EQ(testing::gunzipWithZlib(input), complete->data);
            } else if (const auto* exceeded = std::get_if<Gzip::OutputLimitExceeded>(&outcome)) {
                EXPECT_EQ(static_cast<std::int64_t>(exceeded->data.size()), limit);
            }
        } catch (const Gzip::DecodeError&) {
        }
    }
    // A tiny input that expands enormously is cut at the limit.
    const std::string bomb = gzipCompress(std::string(5'000'000, '\0'));
    EXPECT_LT(bomb.size(), 10'000u);
    EXPECT_EQ(Gzip::decompress(bomb, 1'000),
              Gzip::Outcome{Gzip::OutputLimitExceeded{std::string(1'000, '\0')}});
}

} // namespace
} // namespace vantorel
