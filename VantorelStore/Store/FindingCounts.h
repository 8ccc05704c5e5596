#pragma once

#include <VantorelCore/Findings/IssueCode.h>
#include <VantorelCore/Findings/Severity.h>
#include <VantorelStore/Store/FindingFilter.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace vantorel {

// A scan's stored findings counted by issue code and stored severity, so the
// total of a filter on severity, code and category follows without reading a
// row again. As the finding query counts: a code the catalog does not know is
// left out, and a stored severity that is no raw value counts only where no
// severity is asked for.
class FindingCounts {
public:
    // Whether total() can answer the filter: no URL or page condition.
    static bool answers(const FindingFilter& filter);

    // `severity` is the stored text.
    void add(std::string_view code, std::string_view severity, std::int64_t count = 1);
    // The filter must be one answers() accepts.
    std::int64_t total(const FindingFilter& filter) const;
    // Whether every counted row's stored severity is the one its finding
    // reads with (the code's own, or one the code allows besides).
    bool severitiesReadAsStored() const;

    bool operator==(const FindingCounts&) const = default;

private:
    // Per code, a count per severity and a last one for any other text.
    static constexpr std::size_t otherSeverity = caseCount<Severity>();
    std::array<std::array<std::int64_t, otherSeverity + 1>, issueCodeCount> m_counts{};
};

} // namespace vantorel
