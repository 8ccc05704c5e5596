#pragma once

#include <functional>
#include <stdexcept>

namespace vantorel::testing {

// The error of type E that `action` throws, for whole-value comparisons;
// throws itself when the action throws nothing, and lets any other error
// through, so the test fails either way.
template <typename E>
E errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const E& error) {
        return error;
    }
    throw std::runtime_error("the expected error was not thrown");
}

} // namespace vantorel::testing
