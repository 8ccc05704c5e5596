// libFuzzer target for the MCP side's JSON values: whatever decodes writes
// out as JSON that decodes to an equal value with the same text again, and
// equal values hash alike.

#include <VantorelMCP/JSON/JSONValue.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using vantorel::JSONValue;
    const auto value =
        JSONValue::decode(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!value)
        return 0;
    const auto text = value->jsonData();
    const auto again = JSONValue::decode(text);
    check(again && *again == *value);
    check(again->hash() == value->hash());
    check(again->jsonData() == text);
    return 0;
}
