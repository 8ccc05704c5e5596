#pragma once

// A record written straight into a JSONValue: the value its JSON text
// (JSONText) would decode to, without making and reading the text. A
// non-negative integer beyond the signed range is a number, as decoding reads
// it; a string that is not valid UTF-8 holds U+FFFD where the text would; a
// number that is not finite throws EncodeError, as the text writer does.

#include <VantorelCore/JSON/JSONOutput.h>
#include <VantorelMCP/JSON/JSONValue.h>

#include <string>
#include <vector>

namespace vantorel {

class JSONValueTree final : public JSONOutput {
public:
    void null() override;
    void boolean(bool value) override;
    void integer(std::int64_t value) override;
    void unsignedInteger(std::uint64_t value) override;
    void number(double value) override;
    void string(std::string_view value) override;
    void beginArray() override;
    void endArray() override;
    void beginObject() override;
    void key(std::string_view key) override;
    void endObject() override;
    void value(const Json& value) override;

    JSONValue take() { return std::move(m_root); }

private:
    // Puts the value in its place and gives that place.
    JSONValue& add(JSONValue value);

    JSONValue m_root;
    std::vector<JSONValue*> m_open;
    std::string m_key;
};

} // namespace vantorel
