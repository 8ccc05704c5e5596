#pragma once

#include <cstdint>
#include <optional>

namespace vantorel::MCPServerDefaults {

inline constexpr std::uint16_t port = 18472;

// The stored "enabled" setting; when none was ever stored, on exactly while
// onboarding is not complete.
constexpr bool isEnabled(std::optional<bool> stored, bool onboardingComplete) {
    return stored ? *stored : !onboardingComplete;
}

} // namespace vantorel::MCPServerDefaults
