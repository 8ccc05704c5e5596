#include <VantorelMCP/JSON/JSONValue.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

TEST(JSONValue, Placeholder) {
    EXPECT_EQ(JSONValue(1).kind(), JSONValue::Kind::integer);
}

} // namespace
} // namespace vantorel
