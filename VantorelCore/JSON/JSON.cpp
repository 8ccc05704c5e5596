#include <VantorelCore/JSON/JSON.h>

namespace vantorel {

DecodeError::DecodeError(std::string path, std::string problem)
    : Error(path.empty() ? "The stored data could not be read: " + problem
                         : "The stored data could not be read at " + path + ": " + problem)
    , m_path(std::move(path))
    , m_problem(std::move(problem)) {}

DecodeError DecodeError::within(std::string_view key) const {
    std::string path(key);
    if (!m_path.empty()) {
        if (m_path.front() != '[')
            path += '.';
        path += m_path;
    }
    return DecodeError(std::move(path), m_problem);
}

DecodeError DecodeError::withinIndex(std::size_t index) const {
    std::string path = "[" + std::to_string(index) + "]";
    if (!m_path.empty()) {
        if (m_path.front() != '[')
            path += '.';
        path += m_path;
    }
    return DecodeError(std::move(path), m_problem);
}

namespace json {

std::string typeName(const Json& value) {
    return value.type_name();
}

void throwTypeMismatch(const Json& value, std::string_view expected) {
    throw DecodeError("", "expected " + std::string(expected) + ", found " + typeName(value));
}

const Json& requireObject(const Json& value) {
    if (!value.is_object())
        throwTypeMismatch(value, "object");
    return value;
}

} // namespace json

std::int64_t JSONCoding<std::int64_t>::decode(const Json& value) {
    if (value.is_number_unsigned()) {
        const auto unsignedValue = value.get<std::uint64_t>();
        if (unsignedValue > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            json::throwTypeMismatch(value, "integer in range");
        return static_cast<std::int64_t>(unsignedValue);
    }
    if (value.is_number_integer())
        return value.get<std::int64_t>();
    if (value.is_number_float()) {
        // A whole number written with a fraction part ("5.0") still reads as an integer.
        const double number = value.get<double>();
        if (std::isfinite(number) && std::trunc(number) == number &&
            number >= -9223372036854775808.0 && number < 9223372036854775808.0)
            return static_cast<std::int64_t>(number);
        json::throwTypeMismatch(value, "integer");
    }
    json::throwTypeMismatch(value, "integer");
}

double JSONCoding<double>::decode(const Json& value) {
    if (!value.is_number())
        json::throwTypeMismatch(value, "number");
    return value.get<double>();
}

Json JSONCoding<double>::encode(double value) {
    if (!std::isfinite(value))
        throw EncodeError("A number that is not finite cannot be written.");
    return value;
}

} // namespace vantorel
