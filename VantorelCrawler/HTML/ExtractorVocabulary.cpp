#include <VantorelCore/PageFacts/ScriptNavigation.h>
#include <VantorelCrawler/HTML/ExtractorVocabulary.h>
#include <VantorelCrawler/HTML/HTMLTokenizer.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>

namespace vantorel::HTMLExtractor {

namespace {

// Every tag is looked up, so the table is open addressing over a name's
// first eight bytes taken as one number (every element name the walk knows
// is that short), which one comparison then tells apart; it stays at most
// a third full.
struct FlagEntry {
    std::string_view name; // empty: a free slot
    std::uint64_t prefix = 0;
    std::uint32_t flags = 0;
};
constexpr std::size_t flagTableSize = 256;
using FlagTable = std::array<FlagEntry, flagTableSize>;

// Byte i of the name in byte i of the number, read in two or three loads
// that may overlap rather than a byte at a time.
std::uint64_t packedPrefix(std::string_view name) {
    const std::size_t size = std::min<std::size_t>(name.size(), 8);
    const auto byteAt = [&](std::size_t i) {
        return std::uint64_t{static_cast<unsigned char>(name[i])} << (8 * i);
    };
    if (size >= 4) {
        std::uint32_t low = 0;
        std::uint32_t high = 0;
        std::memcpy(&low, name.data(), 4);
        std::memcpy(&high, name.data() + size - 4, 4);
        return std::uint64_t{low} | (std::uint64_t{high} << (8 * (size - 4)));
    }
    if (size == 0)
        return 0;
    return byteAt(0) | byteAt(size / 2) | byteAt(size - 1);
}

std::size_t flagSlot(std::uint64_t prefix, std::size_t size) {
    return static_cast<std::size_t>(((prefix ^ size) * 0x9E3779B97F4A7C15ull) >> 56) &
           (flagTableSize - 1);
}

FlagTable makeFlagTable() {
    std::unordered_map<std::string_view, std::uint32_t> flags;
    const auto add = [&](const auto& names, ElementFlag flag) {
        for (const std::string_view name : names)
            flags[name] |= flag;
    };
    add(inlineElements, inlineElement);
    add(voidElements, voidElement);
    add(nonTextElements, nonTextElement);
    add(headElements, headElement);
    add(headContentElements, headContentElement);
    add(ScriptNavigation::skippedElements(), navigationExcludedElement);
    add(readElements, readElement);

    FlagTable table{};
    for (const auto& [name, nameFlags] : flags) {
        const std::uint64_t prefix = packedPrefix(name);
        std::size_t slot = flagSlot(prefix, name.size());
        while (!table[slot].name.empty())
            slot = (slot + 1) & (flagTableSize - 1);
        table[slot] = {name, prefix, nameFlags};
    }
    return table;
}

} // namespace

std::uint32_t elementFlags(std::string_view name) {
    // The views point into static arrays and ScriptNavigation's static set.
    static const FlagTable table = makeFlagTable();
    const std::uint64_t prefix = packedPrefix(name);
    for (std::size_t slot = flagSlot(prefix, name.size());;
         slot = (slot + 1) & (flagTableSize - 1)) {
        const FlagEntry& entry = table[slot];
        if (entry.name.empty())
            return 0;
        if (entry.prefix == prefix && entry.name.size() == name.size() &&
            (name.size() <= 8 || HTMLTokenizer::sameName(entry.name, name)))
            return entry.flags;
    }
}

} // namespace vantorel::HTMLExtractor
