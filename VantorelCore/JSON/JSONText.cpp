#include <VantorelCore/JSON/JSONText.h>
#include <VantorelCore/Text/UTF8.h>

#include <cmath>
#include <vector>

namespace vantorel {

namespace {

// Iterative, so a deeply nested value cannot exhaust the stack.
void refuseNonFiniteNumbers(const Json& root) {
    std::vector<const Json*> pending{&root};
    while (!pending.empty()) {
        const Json* value = pending.back();
        pending.pop_back();
        if (value->is_number_float() && !std::isfinite(value->get<double>()))
            throw EncodeError("A number that is not finite cannot be written.");
        if (value->is_structured()) {
            for (const auto& element : *value)
                pending.push_back(&element);
        }
    }
}

struct TooDeep {};

// The library's DOM reader with a nesting limit. Its callback reader would do
// the same, but it scans the enclosing container each time an object ends,
// so an array of many objects cost the square of its length.
class DepthLimitedReader {
public:
    DepthLimitedReader(Json& result, std::size_t maxDepth)
        : m_dom(result, true)
        , m_maxDepth(maxDepth) {}

    bool null() { return m_dom.null(); }
    bool boolean(bool value) { return m_dom.boolean(value); }
    bool number_integer(Json::number_integer_t value) { return m_dom.number_integer(value); }
    bool number_unsigned(Json::number_unsigned_t value) { return m_dom.number_unsigned(value); }
    bool number_float(Json::number_float_t value, const Json::string_t& text) {
        return m_dom.number_float(value, text);
    }
    bool string(Json::string_t& value) { return m_dom.string(value); }
    bool binary(Json::binary_t& value) { return m_dom.binary(value); }
    bool start_object(std::size_t size) {
        enter();
        return m_dom.start_object(size);
    }
    bool key(Json::string_t& value) { return m_dom.key(value); }
    bool end_object() {
        --m_depth;
        return m_dom.end_object();
    }
    bool start_array(std::size_t size) {
        enter();
        return m_dom.start_array(size);
    }
    bool end_array() {
        --m_depth;
        return m_dom.end_array();
    }
    template <typename Exception>
    bool parse_error(std::size_t position, const std::string& token, const Exception& error) {
        return m_dom.parse_error(position, token, error);
    }

private:
    void enter() {
        if (++m_depth > m_maxDepth)
            throw TooDeep{};
    }

    nlohmann::detail::json_sax_dom_parser<Json> m_dom;
    std::size_t m_maxDepth;
    std::size_t m_depth = 0;
};

// The library's message in plain words: "[json.exception.parse_error.101]
// parse error at line 1, column 14: syntax error while parsing object -
// unexpected end of input; expected '}'" reads "unexpected end of input at
// line 1, column 14". What it last read is the site's text, and stays out.
std::string plainWords(std::string_view message) {
    if (message.starts_with('[')) {
        if (const auto tagEnd = message.find("] "); tagEnd != std::string_view::npos)
            message.remove_prefix(tagEnd + 2);
    }
    constexpr std::string_view parseError = "parse error";
    constexpr std::string_view at = " at ";
    if (!message.starts_with(parseError))
        return std::string(message);
    message.remove_prefix(parseError.size());
    const auto colon = message.find(": ");
    if (colon == std::string_view::npos)
        return std::string(message);
    std::string_view position = message.substr(0, colon);
    std::string_view problem = message.substr(colon + 2);
    if (const auto dash = problem.find(" - "); dash != std::string_view::npos)
        problem.remove_prefix(dash + 3);
    problem = problem.substr(0, problem.find("; "));
    std::string text(problem);
    if (position.starts_with(at))
        text += position;
    return text;
}

} // namespace

std::string writeJSON(const Json& value, JSONWriteOptions options) {
    refuseNonFiniteNumbers(value);
    std::string text =
        value.dump(options.pretty ? 2 : -1, ' ', false, Json::error_handler_t::replace);
    if (!options.escapeSlashes)
        return text;
    // Outside strings JSON text holds no "/", so every one belongs to a string.
    std::string escaped;
    escaped.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '/')
            escaped += "\\/";
        else
            escaped += c;
    }
    return escaped;
}

void appendPrettyJSON(std::string& out, const Json& value, unsigned indent) {
    refuseNonFiniteNumbers(value);
    // The library's writer starts its nested lines at the given indentation,
    // so nothing is written twice.
    nlohmann::detail::serializer<Json> writer(nlohmann::detail::output_adapter<char>(out), ' ',
                                              Json::error_handler_t::replace);
    writer.dump(value, true, false, 2, indent);
}

void appendJSONString(std::string& out, std::string_view value, bool escapeSlashes) {
    if (!Text::isValidUTF8(value)) {
        // The library's own replacement of what does not decode.
        const std::string text =
            Json(std::string(value)).dump(-1, ' ', false, Json::error_handler_t::replace);
        for (const char c : text) {
            if (c == '/' && escapeSlashes)
                out += "\\/";
            else
                out += c;
        }
        return;
    }
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    std::size_t plain = 0;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const auto c = static_cast<unsigned char>(value[i]);
        const char* escape = nullptr;
        char control[7] = "\\u0000";
        switch (c) {
        case '"':
            escape = "\\\"";
            break;
        case '\\':
            escape = "\\\\";
            break;
        case '\b':
            escape = "\\b";
            break;
        case '\t':
            escape = "\\t";
            break;
        case '\n':
            escape = "\\n";
            break;
        case '\f':
            escape = "\\f";
            break;
        case '\r':
            escape = "\\r";
            break;
        case '/':
            if (escapeSlashes)
                escape = "\\/";
            break;
        default:
            if (c < 0x20) {
                control[4] = hex[c >> 4];
                control[5] = hex[c & 0xF];
                escape = control;
            }
            break;
        }
        if (!escape)
            continue;
        out.append(value.data() + plain, i - plain);
        out += escape;
        plain = i + 1;
    }
    out.append(value.data() + plain, value.size() - plain);
    out += '"';
}

void appendJSONNumber(std::string& out, double value) {
    // The library's shortest form that reads back as the same number.
    out += Json(value).dump();
}

std::optional<Json> parseUntrustedJSON(std::string_view text, std::size_t maxDepth) {
    return parseUntrustedJSONExplained(text, maxDepth).value;
}

UntrustedJSONParse parseUntrustedJSONExplained(std::string_view text, std::size_t maxDepth) {
    // The parser takes a NUL byte for the end of the input; JSON text never
    // holds one, so whatever follows it would otherwise pass unread.
    if (text.find('\0') != std::string_view::npos)
        return {std::nullopt, "The text holds a NUL byte."};
    try {
        Json result;
        DepthLimitedReader reader(result, maxDepth);
        Json::sax_parse(text.begin(), text.end(), &reader, nlohmann::detail::input_format_t::json,
                        true, false);
        return {std::move(result), {}};
    } catch (const Json::exception& error) {
        return {std::nullopt, plainWords(error.what())};
    } catch (const TooDeep&) {
        return {std::nullopt, "Nested deeper than " + std::to_string(maxDepth) + " levels."};
    }
}

Json parseStoredJSON(std::string_view text) {
    if (text.find('\0') != std::string_view::npos)
        throw DecodeError("", "the text is not valid JSON (it holds a NUL byte)");
    try {
        return Json::parse(text.begin(), text.end(), nullptr, true, false);
    } catch (const Json::exception& error) {
        throw DecodeError("", std::string("the text is not valid JSON (") + error.what() + ")");
    }
}

} // namespace vantorel
