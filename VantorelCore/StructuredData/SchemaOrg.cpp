#include <VantorelCore/StructuredData/SchemaOrg.h>
#include <VantorelCore/Text/Trim.h>
#include <VantorelCore/Text/Unicode.h>

#include <algorithm>
#include <array>

namespace vantorel::SchemaOrg {

namespace compact {
#include <VantorelCore/StructuredData/SchemaOrgTables.inc>
} // namespace compact

namespace {

constexpr std::array<std::string_view, 2> annotationSuffixes{"-input", "-output"};

// The entries of a compact text: pieces between any of the four ASCII
// white-space characters, not one separator.
std::vector<std::string_view> entries(std::string_view text) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find_first_of(" \t\n\r", start);
        const std::size_t stop = end == std::string_view::npos ? text.size() : end;
        if (stop > start)
            pieces.push_back(text.substr(start, stop - start));
        start = stop + 1;
    }
    return pieces;
}

NameSet nameSet(std::string_view text) {
    NameSet names;
    for (std::string_view entry : entries(text))
        names.insert(entry);
    return names;
}

// Sorted first, so that of two names differing only in case the one that
// sorts first would win; the tables hold no such pair.
template <typename Names>
std::unordered_map<std::string, std::string_view> lowercasedIndex(const Names& names) {
    std::vector<std::string_view> sorted(names.begin(), names.end());
    std::sort(sorted.begin(), sorted.end());
    std::unordered_map<std::string, std::string_view> index;
    index.reserve(sorted.size());
    for (std::string_view name : sorted)
        index.emplace(Text::lowercased(name), name);
    return index;
}

bool startsWithIgnoringASCIICase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           Text::equalsIgnoringASCIICase(text.substr(0, prefix.size()), prefix);
}

} // namespace

std::string_view typeTable() {
    return compact::typeTable;
}
std::string_view enumerationMemberTable() {
    return compact::enumerationMemberTable;
}
std::string_view propertyTable() {
    return compact::propertyTable;
}

const std::unordered_map<std::string_view, std::vector<std::string_view>>& supertypes() {
    static const auto table = [] {
        std::unordered_map<std::string_view, std::vector<std::string_view>> map;
        const auto pieces = entries(typeTable());
        map.reserve(pieces.size());
        for (std::string_view entry : pieces) {
            const std::size_t colon = entry.find(':');
            std::vector<std::string_view> parents;
            if (colon != std::string_view::npos) {
                std::string_view rest = entry.substr(colon + 1);
                while (!rest.empty()) {
                    const std::size_t comma = rest.find(',');
                    const std::string_view parent = rest.substr(0, comma);
                    if (!parent.empty())
                        parents.push_back(parent);
                    if (comma == std::string_view::npos)
                        break;
                    rest.remove_prefix(comma + 1);
                }
            }
            map.insert_or_assign(entry.substr(0, colon), std::move(parents));
        }
        return map;
    }();
    return table;
}

const NameSet& propertySet() {
    static const NameSet names = nameSet(propertyTable());
    return names;
}

const NameSet& enumerationMemberSet() {
    static const NameSet names = nameSet(enumerationMemberTable());
    return names;
}

const NameSet& extraPropertySet() {
    // The property table holds it as "xpath".
    static const NameSet names{"xPath"};
    return names;
}

const std::unordered_map<std::string, std::string_view>& typesByLowercasedName() {
    static const auto index = [] {
        std::vector<std::string_view> names;
        for (const auto& entry : supertypes())
            names.push_back(entry.first);
        return lowercasedIndex(names);
    }();
    return index;
}

const std::unordered_map<std::string, std::string_view>& propertiesByLowercasedName() {
    static const auto index = lowercasedIndex(propertySet());
    return index;
}

bool isKnownType(std::string_view name) {
    return supertypes().contains(name) || enumerationMemberSet().contains(name);
}

bool isKnownProperty(std::string_view name) {
    if (propertySet().contains(name) || extraPropertySet().contains(name))
        return true;
    // Only one suffix is removed, and the rest must be a plain property.
    for (std::string_view suffix : annotationSuffixes) {
        if (name.ends_with(suffix))
            return propertySet().contains(name.substr(0, name.size() - suffix.size()));
    }
    return false;
}

std::optional<std::string> typeNameMatchingCaseInsensitive(std::string_view name) {
    const auto& index = typesByLowercasedName();
    const auto found = index.find(Text::lowercased(name));
    if (found == index.end())
        return std::nullopt;
    return std::string(found->second);
}

std::optional<std::string> propertyNameMatchingCaseInsensitive(std::string_view name) {
    const auto& index = propertiesByLowercasedName();
    const auto found = index.find(Text::lowercased(name));
    if (found == index.end())
        return std::nullopt;
    return std::string(found->second);
}

bool isType(std::string_view type, const TypeNameSet& anyOf) {
    if (anyOf.empty())
        return false;
    const auto& parents = supertypes();
    std::vector<std::string_view> work{type};
    std::unordered_set<std::string_view> visited;
    while (!work.empty()) {
        const std::string_view name = work.back();
        work.pop_back();
        if (anyOf.contains(name))
            return true;
        if (!visited.insert(name).second)
            continue;
        if (const auto found = parents.find(name); found != parents.end())
            work.insert(work.end(), found->second.begin(), found->second.end());
    }
    return false;
}

std::optional<std::string> localName(std::string_view reference) {
    const std::string_view trimmed = Text::trimWhitespaceAndNewlines(reference);
    if (trimmed.empty())
        return std::nullopt;
    constexpr std::string_view compactPrefix = "schema:";
    if (trimmed.starts_with(compactPrefix)) {
        if (trimmed.size() == compactPrefix.size())
            return std::nullopt;
        return std::string(trimmed.substr(compactPrefix.size()));
    }
    // The prefixes are ASCII, and no other character lower-cases into one of
    // their letters, so an ASCII comparison of the leading bytes is exact.
    constexpr std::array<std::string_view, 4> namespaceAddresses{
        "https://schema.org/", "http://schema.org/", "https://www.schema.org/",
        "http://www.schema.org/"};
    for (std::string_view address : namespaceAddresses) {
        if (startsWithIgnoringASCIICase(trimmed, address)) {
            if (trimmed.size() == address.size())
                return std::nullopt;
            return std::string(trimmed.substr(address.size()));
        }
    }
    if (trimmed.find_first_of(":/") != std::string_view::npos)
        return std::nullopt;
    return std::string(trimmed);
}

} // namespace vantorel::SchemaOrg
