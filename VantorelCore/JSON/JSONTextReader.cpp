#include <VantorelCore/JSON/JSONText.h>
#include <VantorelCore/JSON/JSONTextReader.h>

namespace vantorel {

namespace {

// Keeps the library parser's events as the reader's tokens; stops the
// parse at a fault or past the depth asked for.
class EventCollector {
public:
    using Event = JSONTextReader::Event;
    using Token = JSONReader::Token;
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    EventCollector(std::vector<Event>& events, std::size_t maxDepth)
        : m_events(events)
        , m_maxDepth(maxDepth) {}

    bool null() { return add({.token = Token::null}); }
    bool boolean(bool value) { return add({.token = Token::boolean, .boolean = value}); }
    bool number_integer(number_integer_t value) {
        return add({.token = Token::integer, .integer = value});
    }
    bool number_unsigned(number_unsigned_t value) {
        return add({.token = Token::unsignedInteger, .unsignedInteger = value});
    }
    bool number_float(number_float_t value, const string_t&) {
        return add({.token = Token::number, .number = value});
    }
    // The parser clears its buffer before the next token, so the text is taken.
    bool string(string_t& value) { return add({.token = Token::string, .text = std::move(value)}); }
    bool binary(binary_t&) { return false; }
    bool key(string_t& value) { return add({.token = Token::key, .text = std::move(value)}); }
    bool start_object(std::size_t) { return open(Token::beginObject); }
    bool end_object() { return close(Token::endObject); }
    bool start_array(std::size_t) { return open(Token::beginArray); }
    bool end_array() { return close(Token::endArray); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
        return false;
    }

private:
    bool add(Event event) {
        m_events.push_back(std::move(event));
        return true;
    }
    bool open(Token token) {
        if (m_depth >= m_maxDepth)
            return false;
        ++m_depth;
        return add({.token = token});
    }
    bool close(Token token) {
        --m_depth;
        return add({.token = token});
    }

    std::vector<Event>& m_events;
    std::size_t m_maxDepth;
    std::size_t m_depth = 0;
};

} // namespace

JSONTextReader::JSONTextReader(std::string_view text, std::size_t maxDepth) {
    // Stored records come to about one event per ten bytes or more; reserved
    // at once, the list is not copied as it grows.
    m_events.reserve(text.size() / 10 + 16);
    EventCollector collector(m_events, maxDepth);
    if (!Json::sax_parse(text, &collector))
        fail();
}

void JSONTextReader::fail() const {
    throw JSONSyntaxError("The text is not valid JSON.");
}

JSONReader::Token JSONTextReader::next() {
    if (m_next == m_events.size())
        fail();
    Event& event = m_events[m_next++];
    m_token = event.token;
    switch (event.token) {
    case Token::boolean:
        m_boolean = event.boolean;
        break;
    case Token::integer:
        m_integer = event.integer;
        break;
    case Token::unsignedInteger:
        m_unsigned = event.unsignedInteger;
        break;
    case Token::number:
        m_number = event.number;
        break;
    case Token::string:
        m_text = std::move(event.text);
        break;
    case Token::key:
        m_key = std::move(event.text);
        break;
    case Token::beginArray:
    case Token::beginObject:
        ++m_depth;
        break;
    case Token::endArray:
    case Token::endObject:
        --m_depth;
        break;
    case Token::null:
        break;
    }
    return m_token;
}

void JSONTextReader::finish() {
    if (m_next != m_events.size())
        fail();
}

namespace json {

Json treeOf(std::string_view text, std::size_t maxDepth) {
    if (maxDepth == std::numeric_limits<std::size_t>::max())
        return parseStoredJSON(text);
    auto parsed = parseUntrustedJSONExplained(text, maxDepth);
    if (!parsed.value)
        throw DecodeError("", "the text is not valid JSON (" + parsed.error + ")");
    return std::move(*parsed.value);
}

} // namespace json

} // namespace vantorel
