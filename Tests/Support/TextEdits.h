#pragma once

// Stored text with one fault put in by hand, for tests of its readers.

#include <gtest/gtest.h>
#include <string>
#include <string_view>

namespace vantorel::testing {

// The text with the first `from` replaced by `to`; a `from` the text does
// not hold fails the test.
inline std::string replacedOnce(std::string text, std::string_view from, std::string_view to) {
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at == std::string::npos)
        return text;
    return text.replace(at, from.size(), to);
}

} // namespace vantorel::testing
