#pragma once

#include <VantorelCore/Page/MissingPageTemplate.h>
#include <VantorelCore/Page/Soft404Signal.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vantorel {

// The soft-404 signals of one page, with what gave them.
struct Soft404Assessment {
    std::vector<Soft404Signal> signals; // each once, in declaration order; never empty
    std::optional<std::string> title;   // only when it gave errorTitle
    std::optional<std::string> heading; // the level-1 heading that gave errorHeading
    std::optional<std::int64_t> textLength;
    std::optional<MissingPageTemplate> matchedTemplate; // the missing-page template it matched

    bool operator==(const Soft404Assessment&) const = default;
};

} // namespace vantorel
