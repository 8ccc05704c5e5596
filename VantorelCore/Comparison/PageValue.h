#pragma once

// One compared value of a page: a text that may be absent (title, meta
// description), a list of texts (canonical targets, h1 texts), a count
// (words), an indexability or a redirect destination. Two values are equal
// when they are of one kind with equal payloads.

#include <VantorelCore/Comparison/RedirectDestination.h>
#include <VantorelCore/SiteModel/PageIndexability.h>

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vantorel {

struct PageValue {
    struct OptionalText {
        std::optional<std::string> text; // absent: the page has none
        bool operator==(const OptionalText&) const = default;
    };
    struct TextList {
        std::vector<std::string> texts;
        bool operator==(const TextList&) const = default;
    };
    struct Count {
        std::int64_t count = 0;
        bool operator==(const Count&) const = default;
    };

    std::variant<OptionalText, TextList, Count, PageIndexability, RedirectDestination> value;

    static PageValue text(std::optional<std::string> text) {
        return {OptionalText{std::move(text)}};
    }
    static PageValue texts(std::vector<std::string> texts) { return {TextList{std::move(texts)}}; }
    static PageValue count(std::int64_t count) { return {Count{count}}; }
    static PageValue indexability(PageIndexability indexability) {
        return {std::move(indexability)};
    }
    static PageValue redirect(RedirectDestination destination) { return {std::move(destination)}; }

    // The value as one text: "(none)" for an absent text or an empty list,
    // "(empty)" for an empty text, list entries one per line, the count in
    // decimal, the indexability summary, and a redirect as its target
    // followed by " (ends at " + the final URL + ")" where the two differ.
    std::string displayText() const;

    bool operator==(const PageValue&) const = default;
};

} // namespace vantorel
