#pragma once

// The export view of the byte facts of one page response: body size and
// whether reading stopped at the read limit, whether the body arrived
// decoded, the head size and how it was known, the content codings asked
// for and announced, the declared length, the response measured against
// Googlebot's 2,000,000-byte fetch limit, and where key markup sits relative
// to that limit; plus eight pages-CSV cells. Pages of scans made before
// response facts were recorded say so ("recorded" false, every other key
// null). Every key is written; an absent value is null.

#include <VantorelCore/HTTPFacts/MarkupPositions.h>
#include <VantorelCore/HTTPFacts/ResponseFacts.h>
#include <VantorelCore/JSON/JSON.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel {

struct PageSnapshot;

struct ResponseFactsExport {
    struct FetchLimit {
        std::int64_t limitBytes = 0;
        std::int64_t totalBytes = 0;
        ResponseFacts::TotalBasis totalBasis = ResponseFacts::TotalBasis::bodyOnly;
        std::int64_t bodyCutoffByte = 0; // where the limit falls inside the body
        bool exceeds = false;

        bool operator==(const FetchLimit&) const = default;
        Json toJSON() const;
    };

    struct Positions {
        struct Element {
            MarkupPositions::Kind kind = MarkupPositions::Kind::canonical;
            std::int64_t startByte = 0;
            std::int64_t endByte = 0;
            // "before_cutoff", "crosses_cutoff" or "after_cutoff".
            std::string position;

            bool operator==(const Element&) const = default;
            Json toJSON() const;
        };

        MarkupPositions::Status status = MarkupPositions::Status::unavailable;
        std::vector<Element> elements;
        bool capped = false;

        bool operator==(const Positions&) const = default;
        Json toJSON() const;
    };

    std::optional<ResponseFacts> facts;

    static ResponseFactsExport make(const PageSnapshot& page);

    // Absent without facts or without a total size.
    std::optional<FetchLimit> fetchLimit() const;
    // Absent without facts or without recorded positions; classified
    // against the body cutoff even when the total is unknown.
    std::optional<Positions> positions() const;

    static constexpr std::array<std::string_view, 8> csvHeaders{"body_bytes",
                                                                "body_truncated",
                                                                "body_decoding",
                                                                "header_bytes",
                                                                "header_bytes_measurement",
                                                                "accept_encoding",
                                                                "content_encoding",
                                                                "googlebot_fetch_limit_exceeded"};
    // Eight empty cells without response facts.
    static std::vector<std::string> csvCells(const PageSnapshot& page);

    bool operator==(const ResponseFactsExport&) const = default;
    Json toJSON() const;
};

} // namespace vantorel
