#pragma once

// Where canonical links, robots meta elements and JSON-LD blocks sit in the
// served HTML, recorded for pages larger than Googlebot's fetch limit.

#include <VantorelCore/JSON/JSON.h>
#include <VantorelCore/Support/RawValueEnum.h>

#include <cstdint>
#include <string_view>
#include <vector>

namespace vantorel {

struct MarkupPositions {
    enum class Status { located, unavailable };
    enum class Kind { canonical, robotsMeta, jsonLD };

    struct Element {
        Kind kind = Kind::canonical;
        // Byte offsets in the served HTML body: where the tag begins, and just
        // past its end.
        std::int64_t start = 0;
        std::int64_t end = 0;

        bool operator==(const Element&) const = default;
        Json toJSON() const;
        static Element fromJSON(const Json& json);

        // "before_cutoff" (the whole tag is read), "crosses_cutoff" or
        // "after_cutoff", against a body cutoff offset.
        std::string_view fetchLimitPosition(std::int64_t cutoff) const;
    };

    // Each kind keeps at most this many elements.
    static constexpr std::size_t maxElementsPerKind = 20;

    Status status = Status::unavailable;
    // In document order; empty when unavailable.
    std::vector<Element> elements;
    // An element was left out because its kind was full.
    bool capped = false;

    bool operator==(const MarkupPositions&) const = default;
    Json toJSON() const;
    static MarkupPositions fromJSON(const Json& json);

    // Located positions from the elements found, in document order, keeping
    // the first maxElementsPerKind of each kind.
    static MarkupPositions located(const std::vector<Element>& found);
    static MarkupPositions unavailable() { return {}; }
};

template <>
struct EnumTable<MarkupPositions::Status> {
    static constexpr std::array entries{
        EnumEntry{MarkupPositions::Status::located, "located"},
        EnumEntry{MarkupPositions::Status::unavailable, "unavailable"},
    };
};

template <>
struct EnumTable<MarkupPositions::Kind> {
    static constexpr std::array entries{
        EnumEntry{MarkupPositions::Kind::canonical, "canonical"},
        EnumEntry{MarkupPositions::Kind::robotsMeta, "robots_meta"},
        EnumEntry{MarkupPositions::Kind::jsonLD, "json_ld"},
    };
};

} // namespace vantorel
