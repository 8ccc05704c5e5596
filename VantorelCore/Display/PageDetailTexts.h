#pragma once

// Ready-made texts of a page snapshot for the page details: the word count,
// the declared structured-data types and the Open Graph and X card rows. On
// a rendered page the word count and the social rows also name the served
// HTML's value where it differs.

#include <VantorelCore/Page/PageSnapshot.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel::PageDetailTexts {

// "120 words after rendering; 80 in the served HTML", or the count alone;
// nothing without a word count.
std::optional<std::string> wordCountText(const PageSnapshot& page);

// The declared types, sorted, at most ten named ("…, and 5 more"); "None"
// when there are none; nothing without page-type facts.
std::optional<std::string> structuredDataTypesText(const PageSnapshot& page);

struct Row {
    std::string title;
    std::string text;
    bool operator==(const Row&) const = default;
};

// "Open Graph tags" and "X card"; no rows without social tags.
std::vector<Row> socialTagsSummary(const PageSnapshot& page);

// The analysed text, followed by "; served HTML: " and the served text when
// there is one and it differs.
std::string combinedSummaryText(std::string_view analysed,
                                const std::optional<std::string>& served);

} // namespace vantorel::PageDetailTexts
