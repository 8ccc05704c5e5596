#include <VantorelCore/JSON/JSONText.h>
#include <VantorelCore/JSON/JSONTextReader.h>

#include <cmath>

namespace vantorel {

JSONTextReader::JSONTextReader(std::string_view text, std::size_t maxDepth)
    : m_lexer(nlohmann::detail::input_adapter(text.data(), text.data() + text.size()), false)
    , m_maxDepth(maxDepth) {}

void JSONTextReader::fail() const {
    throw JSONSyntaxError(std::string("The text is not valid JSON: ") +
                          m_lexer.get_error_message());
}

JSONReader::Token JSONTextReader::next() {
    const LexerToken token = m_lexer.scan();
    switch (m_expect) {
    case Expect::value:
        return value(token);
    case Expect::valueOrEnd:
        if (token == LexerToken::end_array)
            return close();
        return value(token);
    case Expect::separatorOrEnd:
        if (token == LexerToken::end_array)
            return close();
        if (token != LexerToken::value_separator)
            fail();
        return value(m_lexer.scan());
    case Expect::keyOrEnd:
        if (token == LexerToken::end_object)
            return close();
        return key(token);
    case Expect::separatorOrEndObject:
        if (token == LexerToken::end_object)
            return close();
        if (token != LexerToken::value_separator)
            fail();
        return key(m_lexer.scan());
    case Expect::nothing:
        break;
    }
    fail();
}

void JSONTextReader::finish() {
    if (m_expect != Expect::nothing || m_lexer.scan() != LexerToken::end_of_input)
        fail();
}

JSONReader::Token JSONTextReader::key(LexerToken token) {
    if (token != LexerToken::value_string)
        fail();
    std::swap(m_key, m_lexer.get_string());
    if (m_lexer.scan() != LexerToken::name_separator)
        fail();
    m_expect = Expect::value;
    return m_token = Token::key;
}

JSONReader::Token JSONTextReader::close() {
    m_token = m_objects.back() ? Token::endObject : Token::endArray;
    m_objects.pop_back();
    --m_depth;
    afterValue();
    return m_token;
}

void JSONTextReader::afterValue() {
    if (m_objects.empty())
        m_expect = Expect::nothing;
    else
        m_expect = m_objects.back() ? Expect::separatorOrEndObject : Expect::separatorOrEnd;
}

JSONReader::Token JSONTextReader::value(LexerToken token) {
    switch (token) {
    case LexerToken::begin_array:
    case LexerToken::begin_object: {
        const bool object = token == LexerToken::begin_object;
        if (m_depth >= m_maxDepth)
            throw JSONSyntaxError("The text is nested too deeply.");
        m_objects.push_back(object);
        ++m_depth;
        m_expect = object ? Expect::keyOrEnd : Expect::valueOrEnd;
        return m_token = object ? Token::beginObject : Token::beginArray;
    }
    case LexerToken::literal_null:
        m_token = Token::null;
        break;
    case LexerToken::literal_true:
    case LexerToken::literal_false:
        m_boolean = token == LexerToken::literal_true;
        m_token = Token::boolean;
        break;
    case LexerToken::value_unsigned:
        m_unsigned = m_lexer.get_number_unsigned();
        m_token = Token::unsignedInteger;
        break;
    case LexerToken::value_integer:
        m_integer = m_lexer.get_number_integer();
        m_token = Token::integer;
        break;
    case LexerToken::value_float:
        // The parser refuses a number beyond the range of a double (1e400).
        m_number = m_lexer.get_number_float();
        if (!std::isfinite(m_number))
            fail();
        m_token = Token::number;
        break;
    case LexerToken::value_string:
        std::swap(m_text, m_lexer.get_string());
        m_token = Token::string;
        break;
    default:
        fail();
    }
    afterValue();
    return m_token;
}

namespace json {

void throwStoredSyntaxError(std::string_view text) {
    // The parser's own words for the fault.
    parseStoredJSON(text);
    throw DecodeError("", "the text is not valid JSON");
}

} // namespace json

} // namespace vantorel
