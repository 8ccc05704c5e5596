#include <VantorelCore/Site/HreflangRegistry.h>

namespace vantorel::HreflangRegistry {

namespace {

#include <VantorelCore/Site/HreflangCodes.inc>

CodeSet unpack(std::string_view packed, std::size_t width) {
    CodeSet codes;
    codes.reserve(packed.size() / width);
    for (std::size_t offset = 0; offset + width <= packed.size(); offset += width)
        codes.emplace(packed.substr(offset, width));
    return codes;
}

} // namespace

const CodeSet& languages() {
    static const CodeSet codes = unpack(hreflangLanguageCodes, 2);
    return codes;
}

const CodeSet& scripts() {
    static const CodeSet codes = unpack(hreflangScriptCodes, 4);
    return codes;
}

const CodeSet& regions() {
    static const CodeSet codes = unpack(hreflangRegionCodes, 2);
    return codes;
}

} // namespace vantorel::HreflangRegistry
