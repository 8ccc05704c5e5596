#pragma once

// The examples a detail names: the first `maxExamples` entries joined with
// ", ", then ", …" when there are more. A negative count names none.

#include <VantorelCore/Text/JoinedText.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace vantorel {

inline std::string exampleList(const std::vector<std::string>& entries, std::int64_t maxExamples) {
    const auto shown =
        std::min(entries.size(), static_cast<std::size_t>(std::max<std::int64_t>(0, maxExamples)));
    std::string text =
        joinedText(std::vector<std::string>(entries.begin(),
                                            entries.begin() + static_cast<std::ptrdiff_t>(shown)),
                   ", ");
    if (shown < entries.size())
        text += ", \u2026";
    return text;
}

} // namespace vantorel
