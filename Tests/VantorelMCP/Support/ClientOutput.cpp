/*
 * Parses the last line of a program's output as JSON, after dropping the newlines that end it.
 */
#include <Tests/VantorelMCP/Support/ClientOutput.h>

#include <gtest/gtest.h>

namespace vantorel::testing {

JSONValue lastLineJSON(const ProcessResult& result) {
    auto text = result.standardOutput;
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    // With no newline left, rfind returns npos, and adding 1 wraps to 0, so the whole text is
    // taken.
    const auto decoded = JSONValue::decode(text.substr(text.rfind('\n') + 1));
    EXPECT_TRUE(decoded) << result.standardOutput;
    return decoded.value_or(JSONValue());
}

} // namespace vantorel::testing
