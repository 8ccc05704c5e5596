#include <VantorelCore/JSON/JSONText.h>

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

std::optional<Json> parseUntrustedJSON(std::string_view text, std::size_t maxDepth) {
    return parseUntrustedJSONExplained(text, maxDepth).value;
}

UntrustedJSONParse parseUntrustedJSONExplained(std::string_view text, std::size_t maxDepth) {
    const Json::parser_callback_t limitDepth = [maxDepth](int depth, Json::parse_event_t event,
                                                          Json&) {
        if ((event == Json::parse_event_t::object_start ||
             event == Json::parse_event_t::array_start) &&
            static_cast<std::size_t>(depth) >= maxDepth)
            throw TooDeep{};
        return true;
    };
    // The parser takes a NUL byte for the end of the input; JSON text never
    // holds one, so whatever follows it would otherwise pass unread.
    if (text.find('\0') != std::string_view::npos)
        return {std::nullopt, "The text holds a NUL byte."};
    try {
        return {Json::parse(text.begin(), text.end(), limitDepth, true, false), {}};
    } catch (const Json::exception& error) {
        return {std::nullopt, error.what()};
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
