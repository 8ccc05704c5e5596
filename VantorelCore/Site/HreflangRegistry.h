#pragma once

// The registered codes an hreflang value may be made of: ISO 639-1
// languages, ISO 15924 scripts and ISO 3166-1 alpha-2 regions, all
// lower-case ASCII. The sets are built once, on first use, and only read
// afterwards, so any thread may consult them.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>

namespace vantorel::HreflangRegistry {

// Hashes std::string and std::string_view alike, so a set is searched
// without building a string.
struct CodeHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view code) const noexcept {
        return std::hash<std::string_view>{}(code);
    }
};

using CodeSet = std::unordered_set<std::string, CodeHash, std::equal_to<>>;

// Look codes up lower-cased: the sets hold lower-case codes only.
const CodeSet& languages(); // 184 two-letter codes, "bh" included
const CodeSet& scripts();   // 180 four-letter codes, without the private-use Qaaa..Qabx
const CodeSet& regions();   // 249 officially assigned two-letter codes

// Named in findings as the code lists checked.
inline constexpr std::string_view source =
    "iso-codes 4.16.0: ISO 639-1, ISO 15924, ISO 3166-1 alpha-2";

} // namespace vantorel::HreflangRegistry
