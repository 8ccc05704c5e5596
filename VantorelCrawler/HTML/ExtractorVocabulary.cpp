#include <VantorelCore/PageFacts/ScriptNavigation.h>
#include <VantorelCrawler/HTML/ExtractorVocabulary.h>

#include <string>
#include <unordered_map>

namespace vantorel::HTMLExtractor {

namespace {

std::unordered_map<std::string_view, std::uint32_t> makeFlagTable() {
    std::unordered_map<std::string_view, std::uint32_t> table;
    const auto add = [&](const auto& names, ElementFlag flag) {
        for (const std::string_view name : names)
            table[name] |= flag;
    };
    add(inlineElements, inlineElement);
    add(voidElements, voidElement);
    add(nonTextElements, nonTextElement);
    add(headElements, headElement);
    add(headContentElements, headContentElement);
    add(ScriptNavigation::skippedElements(), navigationExcludedElement);
    return table;
}

} // namespace

std::uint32_t elementFlags(std::string_view name) {
    // The views point into static arrays and ScriptNavigation's static set.
    static const std::unordered_map<std::string_view, std::uint32_t> table = makeFlagTable();
    const auto found = table.find(name);
    return found == table.end() ? 0 : found->second;
}

} // namespace vantorel::HTMLExtractor
