#pragma once

// What the page detail shows for one page: its sections in order, each a
// list of labelled facts, the heading lines, the page's findings, or the
// fixed word that stands for an empty list. Every text is composed here
// (most of them by the page record's own text functions); the widget only
// lays them out, showing each text unchanged.

#include <VantorelCore/Findings/Finding.h>
#include <VantorelCore/Findings/Severity.h>
#include <VantorelCore/Page/PageSnapshot.h>
#include <VantorelCore/SiteModel/PageIndexingStatus.h>
#include <VantorelCore/Support/Date.h>

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vantorel {

struct CrawlFacts;
class LocaleServices;

// A caption above a selectable value; `help` is the whole row's tooltip.
struct FactRowContent {
    std::string label;
    std::string value;
    std::optional<std::string> help;

    bool operator==(const FactRowContent&) const = default;
};

struct HeadingLine {
    std::string text; // "H2  Pricing"
    int indent = 0;   // leading indent in pixels: (level - 1) × 10

    bool operator==(const HeadingLine&) const = default;
};

struct FindingLine {
    Severity severity = Severity::info;
    std::string title;
    std::string detail;

    bool operator==(const FindingLine&) const = default;
};

// A fixed word in the secondary colour in place of an empty list.
struct SecondaryText {
    std::string text;

    bool operator==(const SecondaryText&) const = default;
};

struct PageDetailSection {
    using Content = std::variant<std::vector<FactRowContent>, std::vector<HeadingLine>,
                                 std::vector<FindingLine>, SecondaryText>;

    std::string title;
    Content content;

    bool operator==(const PageDetailSection&) const = default;
};

inline constexpr std::size_t pageDetailMaxHeadings = 40;

// `findings` are the page's, already in report order; `facts` may be null
// (the rows that need them are left out); `now` is when the view is built.
std::vector<PageDetailSection> pageDetailSections(const PageSnapshot& page,
                                                  const std::vector<Finding>& findings,
                                                  const CrawlFacts* facts,
                                                  const std::optional<PageIndexingStatus>& status,
                                                  Date now, const LocaleServices& locale);

} // namespace vantorel
