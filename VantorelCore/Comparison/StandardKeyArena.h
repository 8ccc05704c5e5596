#pragma once

// Keys under which the scan comparison matches texts (page, sitemap and
// robots.txt URLs, values): canonically equivalent texts share one key, and
// keys compare byte-wise in the standard text order. Most texts are ASCII
// and are their own key, so a key is usually a view of the text itself;
// only the others are normalised and kept here.

#include <VantorelCore/Text/StandardOrder.h>

#include <deque>
#include <string>
#include <string_view>

namespace vantorel {

class StandardKeyArena {
public:
    StandardKeyArena() = default;
    StandardKeyArena(const StandardKeyArena&) = delete;
    StandardKeyArena& operator=(const StandardKeyArena&) = delete;

    // Valid while this arena and the text live.
    std::string_view key(std::string_view text) {
        auto normalised = Text::standardOrderKeyIfDifferent(text);
        if (!normalised)
            return text;
        // A deque keeps the addresses of earlier keys when it grows.
        return m_normalised.emplace_back(std::move(*normalised));
    }

private:
    std::deque<std::string> m_normalised;
};

} // namespace vantorel
