/*
 * Parses a whole JSON text up front into a flat list of events, then hands them out one at a time
 * as tokens. Each constructor gives the library's event parser a collector that appends to
 * m_events: one keeps every event within a nesting limit, the other asks a selection what to keep
 * and where to stop. next() walks the list and moves strings out of it, so it can be read only
 * once, and finish() checks that it was read to its end. treeOf builds a tree instead, and its
 * DecodeError carries the reason the text was refused.
 */
#include <VantorelCore/JSON/JSONText.h>
#include <VantorelCore/JSON/JSONTextReader.h>

namespace vantorel {

namespace {

// The value types the library's parser hands its event handlers.
struct ParserTypes {
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;
};

// Keeps the library parser's events as the reader's tokens; stops the
// parse at a fault or past the depth asked for.
class EventCollector : public ParserTypes {
public:
    using Event = JSONTextReader::Event;
    using Token = JSONReader::Token;

    EventCollector(std::vector<Event>& events, std::size_t maxDepth)
        : m_events(events)
        , m_maxDepth(maxDepth) {}

    bool null() { return add({.token = Token::null}); }
    bool boolean(bool value) { return add({.token = Token::boolean, .boolean = value}); }
    // The parser sends integers written with a minus sign here; 7 comes through number_unsigned,
    // and an integer too large for 64 bits through number_float.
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
    // JSON text has no binary values; only the library's binary formats produce them.
    bool binary(binary_t&) { return false; }
    bool key(string_t& value) { return add({.token = Token::key, .text = std::move(value)}); }
    bool start_object(std::size_t) { return open(Token::beginObject); }
    bool end_object() { return close(Token::endObject); }
    bool start_array(std::size_t) { return open(Token::beginArray); }
    bool end_array() { return close(Token::endArray); }
    // Returning false makes sax_parse return false instead of throwing. The parser's message is
    // dropped here, so the constructor can only report a general fault.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
        return false;
    }

private:
    bool add(Event event) {
        m_events.push_back(std::move(event));
        return true;
    }
    bool open(Token token) {
        // Checked before counting, so maxDepth containers may be open at once: with a limit of 2,
        // [[1]] passes and the third bracket of [[[1]]] ends the parse. A limit of 0 still admits
        // a lone scalar.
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

// Keeps the events of the parts a selection keeps; the others are read
// past without a token.
class SelectingCollector : public ParserTypes {
public:
    using Event = JSONTextReader::Event;
    using Token = JSONReader::Token;
    using Choice = JSONTextSelection::Choice;

    SelectingCollector(std::vector<Event>& events, JSONTextSelection& selection)
        : m_events(events)
        , m_selection(selection) {}

    bool null() { return scalar({.token = Token::null}); }
    bool boolean(bool value) { return scalar({.token = Token::boolean, .boolean = value}); }
    bool number_integer(number_integer_t value) {
        return scalar({.token = Token::integer, .integer = value});
    }
    bool number_unsigned(number_unsigned_t value) {
        return scalar({.token = Token::unsignedInteger, .unsignedInteger = value});
    }
    bool number_float(number_float_t value, const string_t&) {
        return scalar({.token = Token::number, .number = value});
    }
    bool string(string_t& value) {
        if (m_droppedDepth > 0)
            return true;
        Choice choice = enter();
        if (choice != Choice::keep)
            return settle(choice, false);
        // A string that is the whole document is kept without asking. Otherwise text() has to see
        // the value before it is moved into the event below.
        if (!m_place.empty()) {
            choice = m_selection.text(m_place, value);
            if (choice != Choice::keep)
                return settle(choice, true);
        }
        m_events.push_back({.token = Token::string, .text = std::move(value)});
        return true;
    }
    bool binary(binary_t&) { return false; }
    bool key(string_t& value) {
        if (m_droppedDepth > 0)
            return true;
        // Copied, not moved: the place must hold the key while the member's value is read, and the
        // token below needs the text as well.
        m_place.back().key = value;
        const Choice choice = m_selection.value(m_place);
        if (choice == Choice::stop)
            return settle(choice, false);
        if (choice == Choice::drop) {
            m_dropValue = true;
            return true;
        }
        m_events.push_back({.token = Token::key, .text = std::move(value)});
        return true;
    }
    bool start_object(std::size_t) { return open(false); }
    bool end_object() { return close(Token::endObject); }
    bool start_array(std::size_t) { return open(true); }
    bool end_array() { return close(Token::endArray); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
        return false;
    }

    bool stopped() const { return m_stopped; }
    // After a stop: the containers still open, closed.
    void closeOpen() {
        // Innermost first, so the tokens nest properly: a stop inside the object of [{"a":1}] adds
        // endObject, then endArray. After a parse that ran to its end m_place is empty and nothing
        // is added.
        for (auto step = m_place.rbegin(); step != m_place.rend(); ++step)
            m_events.push_back({.token = step->inArray ? Token::endArray : Token::endObject});
        m_place.clear();
    }

private:
    // The choice for the value that begins now: a member's was made at its
    // key, an element's is made here.
    Choice enter() {
        if (m_dropValue) {
            m_dropValue = false;
            return Choice::drop;
        }
        if (m_place.empty() || !m_place.back().inArray)
            return Choice::keep;
        // Dropped elements are counted too, so an index is the position in the text: if 6 is
        // dropped from [5,6,7], 7 still has index 2.
        m_place.back().index = m_counts.back()++;
        return m_selection.value(m_place);
    }
    // A value not kept; a member's key is taken back when it was kept.
    bool settle(Choice choice, bool keyKept) {
        // Only text() decides after the key's token was added, and that token is then the last
        // event. Leaving it would put a key without a value in the list, on a stop as well as on a
        // drop.
        if (keyKept && !m_place.empty() && !m_place.back().inArray)
            m_events.pop_back();
        if (choice == Choice::stop) {
            m_stopped = true;
            return false;
        }
        return true;
    }
    bool scalar(Event event) {
        if (m_droppedDepth > 0)
            return true;
        const Choice choice = enter();
        if (choice != Choice::keep)
            return settle(choice, false);
        m_events.push_back(std::move(event));
        return true;
    }
    bool open(bool array) {
        if (m_droppedDepth > 0) {
            ++m_droppedDepth;
            return true;
        }
        const Choice choice = enter();
        if (choice == Choice::drop) {
            // The dropped container counts itself. For a dropped [[1],2] the depth goes 1, 2, 1,
            // 0, and until it is back at 0 no event inside is kept and the selection is not asked.
            m_droppedDepth = 1;
            return true;
        }
        // Stops before the container enters m_place, so closeOpen() adds no end token for one
        // whose begin token was never written.
        if (choice == Choice::stop)
            return settle(choice, false);
        m_events.push_back({.token = array ? Token::beginArray : Token::beginObject});
        m_place.push_back({.inArray = array});
        m_counts.push_back(0);
        return true;
    }
    bool close(Token token) {
        // The end of the dropped container itself is also swallowed here, since m_place and
        // m_counts have no entry for it to pop.
        if (m_droppedDepth > 0) {
            --m_droppedDepth;
            return true;
        }
        m_place.pop_back();
        m_counts.pop_back();
        m_events.push_back({.token = token});
        return true;
    }

    std::vector<Event>& m_events;
    JSONTextSelection& m_selection;
    std::vector<JSONTextSelection::Step> m_place; // one per open container kept
    std::vector<std::size_t> m_counts;            // elements met, per open container
    std::size_t m_droppedDepth = 0;               // containers open inside a dropped one
    bool m_dropValue = false;                     // the member's value after a dropped key
    bool m_stopped = false;
};

} // namespace

JSONTextReader::JSONTextReader(std::string_view text, JSONTextSelection& selection) {
    SelectingCollector collector(m_events, selection);
    // A false result means either a fault or a stop the selection asked for, and only stopped()
    // tells them apart. Text after a stop is never checked.
    if (!Json::sax_parse(text, &collector) && !collector.stopped())
        fail();
    collector.closeOpen();
}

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
    // Only the member that belongs to this token is set; the others keep what earlier tokens left
    // in them. The text is moved out, which is sound because m_next never goes back.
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
        // A begin token already counts its own container: the depth is 1 after the outermost
        // bracket opens and 0 again once its end token is read.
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
    // The largest value stands for no limit, and parseStoredJSON throws its own DecodeError. Any
    // other limit goes to the depth-checked parser, which counts levels as EventCollector does, so
    // a text refused there for its nesting is refused here too, with the limit named in the
    // message.
    if (maxDepth == std::numeric_limits<std::size_t>::max())
        return parseStoredJSON(text);
    auto parsed = parseUntrustedJSONExplained(text, maxDepth);
    if (!parsed.value)
        throw DecodeError("", "the text is not valid JSON (" + parsed.error + ")");
    return std::move(*parsed.value);
}

} // namespace json

} // namespace vantorel
