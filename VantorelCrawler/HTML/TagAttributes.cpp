#include <VantorelCrawler/HTML/TagAttributes.h>

namespace vantorel::HTMLExtractor {

namespace {

// Every attribute of every tag is looked up, so the table is open
// addressing over a hash of a name's length and its first and last
// letters, which tell the names apart but for a few; it stays under a
// third full.
constexpr std::size_t tableSize = 128;

constexpr std::size_t slotOf(std::string_view name) {
    return (name.size() * 37 + static_cast<unsigned char>(name.front()) * 11 +
            static_cast<unsigned char>(name.back())) &
           (tableSize - 1);
}

struct Entry {
    std::string_view name; // empty: a free slot
    AttributeName value = AttributeName::action;
};

constexpr std::array<Entry, tableSize> makeTable() {
    std::array<Entry, tableSize> table{};
    for (const auto& entry : EnumTable<AttributeName>::entries) {
        std::size_t slot = slotOf(entry.raw);
        while (!table[slot].name.empty())
            slot = (slot + 1) & (tableSize - 1);
        table[slot] = {entry.raw, entry.value};
    }
    return table;
}

static_assert(detail::tableIsInDeclarationOrder<AttributeName>());
constexpr std::array<Entry, tableSize> table = makeTable();

} // namespace

std::optional<AttributeName> TagAttributes::named(std::string_view name) {
    if (name.empty())
        return std::nullopt;
    for (std::size_t slot = slotOf(name);; slot = (slot + 1) & (tableSize - 1)) {
        const Entry& entry = table[slot];
        if (entry.name.empty())
            return std::nullopt;
        if (HTMLTokenizer::sameName(entry.name, name))
            return entry.value;
    }
}

TagAttributes::TagAttributes(std::span<const HTMLTokenizer::AttributeView> attributes)
    : m_attributes(attributes) {
    for (std::size_t position = 0; position < attributes.size(); ++position) {
        const std::string_view attributeName = attributes[position].name;
        if (attributeName.starts_with("data-"))
            m_hasDataAttribute = true;
        const auto known = named(attributeName);
        // The tokenizer keeps a name's first occurrence only; so does this.
        if (!known || has(*known))
            continue;
        m_present |= bit(*known);
        m_positions[index(*known)] = static_cast<std::uint32_t>(position);
    }
}

} // namespace vantorel::HTMLExtractor
