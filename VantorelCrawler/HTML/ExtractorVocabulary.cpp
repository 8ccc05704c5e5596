#include <VantorelCore/PageFacts/ScriptNavigation.h>
#include <VantorelCrawler/HTML/ExtractorVocabulary.h>
#include <VantorelCrawler/HTML/HTMLTokenizer.h>

#include <string>
#include <unordered_map>

namespace vantorel::HTMLExtractor {

namespace {

// Every tag is looked up, so the table is open addressing over a hash of a
// name's length and its first and last letters, which tell the few names
// apart; it stays at most a third full.
struct FlagEntry {
    std::string_view name; // empty: a free slot
    std::uint32_t flags = 0;
};
constexpr std::size_t flagTableSize = 256;
using FlagTable = std::array<FlagEntry, flagTableSize>;

std::size_t flagSlot(std::string_view name) {
    return (name.size() * 37 + static_cast<unsigned char>(name.front()) * 11 +
            static_cast<unsigned char>(name.back())) &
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
        std::size_t slot = flagSlot(name);
        while (!table[slot].name.empty())
            slot = (slot + 1) & (flagTableSize - 1);
        table[slot] = {name, nameFlags};
    }
    return table;
}

} // namespace

std::uint32_t elementFlags(std::string_view name) {
    // The views point into static arrays and ScriptNavigation's static set.
    static const FlagTable table = makeFlagTable();
    if (name.empty())
        return 0;
    for (std::size_t slot = flagSlot(name);; slot = (slot + 1) & (flagTableSize - 1)) {
        const FlagEntry& entry = table[slot];
        if (entry.name.empty())
            return 0;
        if (HTMLTokenizer::sameName(entry.name, name))
            return entry.flags;
    }
}

} // namespace vantorel::HTMLExtractor
