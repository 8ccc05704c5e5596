#pragma once

#include <VantorelCore/Support/Date.h>

namespace vantorel {

// The source of the current time, injected so tests control it.
class Clock {
public:
    virtual ~Clock() = default;
    virtual Date now() const = 0;
};

class SystemClock final : public Clock {
public:
    Date now() const override {
        return std::chrono::time_point_cast<std::chrono::microseconds>(
            std::chrono::system_clock::now());
    }
};

} // namespace vantorel
