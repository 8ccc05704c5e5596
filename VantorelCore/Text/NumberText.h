#pragma once

// Integers for the user, the same in every locale.

#include <cstdint>
#include <string>

namespace vantorel {

// "1,234,567", "-1,234", "0".
std::string groupedNumberText(std::int64_t value);

// "1 byte", "0 bytes", "2,000,000 bytes".
std::string byteCountText(std::int64_t value);

} // namespace vantorel
