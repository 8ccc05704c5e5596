#include <VantorelCore/JSON/JSONReader.h>

#include <cmath>
#include <limits>

namespace vantorel {

Json JSONReader::treeValue() {
    // The library's own tree builder, so a key given twice keeps its last
    // value as parsing the text would.
    Json result;
    nlohmann::detail::json_sax_dom_parser<Json> tree(result, true);
    const std::size_t depth =
        m_depth - (m_token == Token::beginArray || m_token == Token::beginObject);
    constexpr auto unknownSize = static_cast<std::size_t>(-1);
    for (;;) {
        switch (m_token) {
        case Token::null:
            tree.null();
            break;
        case Token::boolean:
            tree.boolean(m_boolean);
            break;
        case Token::integer:
            tree.number_integer(m_integer);
            break;
        case Token::unsignedInteger:
            tree.number_unsigned(m_unsigned);
            break;
        case Token::number:
            tree.number_float(m_number, m_text);
            break;
        case Token::string:
            tree.string(m_text);
            break;
        case Token::beginArray:
            tree.start_array(unknownSize);
            break;
        case Token::endArray:
            tree.end_array();
            break;
        case Token::beginObject:
            tree.start_object(unknownSize);
            break;
        case Token::key:
            tree.key(m_key);
            break;
        case Token::endObject:
            tree.end_object();
            break;
        }
        if (m_depth == depth)
            return result;
        next();
    }
}

void JSONReader::skipValue() {
    if (m_token == Token::beginArray || m_token == Token::beginObject)
        skipTo(m_depth - 1);
}

void JSONReader::skipTo(std::size_t depth) {
    while (m_depth > depth)
        next();
}

std::string_view JSONReader::typeName() const {
    switch (m_token) {
    case Token::null:
        return "null";
    case Token::boolean:
        return "boolean";
    case Token::integer:
    case Token::unsignedInteger:
    case Token::number:
        return "number";
    case Token::string:
    case Token::key:
        return "string";
    case Token::beginArray:
    case Token::endArray:
        return "array";
    case Token::beginObject:
    case Token::endObject:
        return "object";
    }
    return "null";
}

namespace json {

void throwTypeMismatch(const JSONReader& in, std::string_view expected) {
    throw DecodeError("", "expected " + std::string(expected) + ", found " +
                              std::string(in.typeName()));
}

void requireObject(const JSONReader& in) {
    if (in.token() != JSONReader::Token::beginObject)
        throwTypeMismatch(in, "object");
}

std::int64_t readInteger(JSONReader& in) {
    switch (in.token()) {
    case JSONReader::Token::unsignedInteger:
        if (in.unsignedValue() >
            static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            throwTypeMismatch(in, "integer in range");
        return static_cast<std::int64_t>(in.unsignedValue());
    case JSONReader::Token::integer:
        return in.integerValue();
    case JSONReader::Token::number: {
        // A whole number written with a fraction part ("5.0") still reads as an integer.
        const double number = in.numberValue();
        if (std::isfinite(number) && std::trunc(number) == number &&
            number >= -9223372036854775808.0 && number < 9223372036854775808.0)
            return static_cast<std::int64_t>(number);
        throwTypeMismatch(in, "integer");
    }
    default:
        throwTypeMismatch(in, "integer");
    }
}

double readNumber(JSONReader& in) {
    switch (in.token()) {
    case JSONReader::Token::unsignedInteger:
        return static_cast<double>(in.unsignedValue());
    case JSONReader::Token::integer:
        return static_cast<double>(in.integerValue());
    case JSONReader::Token::number:
        return in.numberValue();
    default:
        throwTypeMismatch(in, "number");
    }
}

} // namespace json

} // namespace vantorel
