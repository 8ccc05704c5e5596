#pragma once

// The screens' timed behaviour, injected so tests need not wait.

#include <chrono>

namespace vantorel {

struct UiTiming {
    // How long a "Copied" mark stays.
    std::chrono::milliseconds copyMark{2000};
    // How long the connect step waits after the first tool call before it moves on.
    std::chrono::milliseconds autoAdvance{2000};
    // The onboarding's cross-fade between steps.
    std::chrono::milliseconds fade{200};
};

} // namespace vantorel
