#pragma once

// The JSON-LD of a page's served HTML against that of its rendered document.
// Each version's blocks are flattened into one map from a path ("offers.0.price",
// "block 2.name") to the value as text, and the two maps are compared path by
// path. Pure functions; none fails: a block that is not JSON is compared as
// its text.

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vantorel::StructuredDataDiff {

struct Difference {
    std::string path;
    std::optional<std::string> raw;      // absent when the served JSON-LD lacks the path
    std::optional<std::string> rendered; // absent when the rendered JSON-LD lacks it

    // "offers.0.price: 10 → 12", "name: Old removed", "sku: 42 added"; each
    // value cut to 40 characters.
    std::string summary() const;

    bool operator==(const Difference&) const = default;
};

// Path to value, each path once.
using FlattenedValues = std::map<std::string, std::string>;

// Members are walked in document order, and a later value at a path replaces
// an earlier one, so the map never depends on how a JSON library orders keys.
// Numbers and booleans become their number text (true is "1"), null "null".
FlattenedValues flattenedValues(const std::vector<std::string>& blocks);

// The paths whose values differ, in the standard text order of the paths;
// empty when the two maps are equal.
std::vector<Difference> differences(const std::vector<std::string>& raw,
                                    const std::vector<std::string>& rendered);

// What one version's flattened map may take, paths and values counted in
// bytes. A path is repeated for every value below it, so a long key above many
// values would grow the map with the square of the block's size; a block
// that would take more than what is left of the budget is compared as its
// text instead.
inline constexpr std::size_t maxFlattenedBytes = 16 * 1024 * 1024;

} // namespace vantorel::StructuredDataDiff
