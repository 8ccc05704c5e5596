#pragma once

// Stored records read token by token, without a tree of values: a record
// reads itself once, in `static T readJSON(JSONReader&)`, from JSON text
// (JSONTextReader) or from a tree (JSONTreeReader), and its fromJSON() is
// json::readTree of the same code. The reading keeps the rules of JSON.h and
// gives what decoding the tree would give: a missing key or null reads as
// absent, a wrong type is a DecodeError, unknown keys are ignored, a key given
// twice counts with its last value, and of several faults the one of the
// first member in the record's order is reported.

#include <VantorelCore/JSON/JSON.h>

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vantorel {

// Text that is not JSON. Kept apart from DecodeError, so that a reader
// never takes bad text for a bad member and reads on.
class JSONSyntaxError : public Error {
public:
    using Error::Error;
};

// Not thread-safe; one reader per document.
class JSONReader {
public:
    enum class Token {
        null,
        boolean,
        integer,
        unsignedInteger,
        number,
        string,
        beginArray,
        endArray,
        beginObject,
        key,
        endObject,
    };

    virtual ~JSONReader() = default;

    // Moves to the next token. The text reader throws JSONSyntaxError where
    // the text is not JSON.
    virtual Token next() = 0;
    // The current value as a tree; afterwards its last token is current.
    virtual Json treeValue();
    // Skips the current value; afterwards its last token is current.
    virtual void skipValue();

    Token token() const { return m_token; }
    // The containers open after the current token.
    std::size_t depth() const { return m_depth; }
    // Reads on until only `depth` containers are open: after a member that
    // failed, to the last token of its value.
    void skipTo(std::size_t depth);

    bool booleanValue() const { return m_boolean; }
    std::int64_t integerValue() const { return m_integer; }
    std::uint64_t unsignedValue() const { return m_unsigned; }
    double numberValue() const { return m_number; }
    // The current string value; it may be moved from.
    std::string& text() { return m_text; }
    // The current key; it stays until the next key.
    const std::string& key() const { return m_key; }
    // The name the tree gives the current value's type ("string", "number" …).
    std::string_view typeName() const;

protected:
    Token m_token = Token::null;
    std::size_t m_depth = 0;
    bool m_boolean = false;
    std::int64_t m_integer = 0;
    std::uint64_t m_unsigned = 0;
    double m_number = 0;
    std::string m_text;
    std::string m_key;
};

template <typename T>
concept JSONReadable = requires(JSONReader& in) {
    { T::readJSON(in) } -> std::same_as<T>;
};

namespace json {

[[noreturn]] void throwTypeMismatch(const JSONReader& in, std::string_view expected);
void requireObject(const JSONReader& in);

// The value whose first token is current, as JSONCoding<T>::decode reads its
// tree; afterwards its last token is current.
template <typename T>
T read(JSONReader& in);

std::int64_t readInteger(JSONReader& in);
double readNumber(JSONReader& in);

// The members of a record, read by readObject.
template <typename T, typename M>
struct RequiredMember {
    std::string_view key;
    M T::*member;
};
template <typename T, typename M>
struct OptionalMember {
    std::string_view key;
    std::optional<M> T::*member;
};

template <typename T, typename M>
constexpr RequiredMember<T, M> requiredMember(std::string_view key, M T::*member) {
    return {key, member};
}
template <typename T, typename M>
constexpr OptionalMember<T, M> optionalMember(std::string_view key, std::optional<M> T::*member) {
    return {key, member};
}

// What one member came to: its last value read, absent (or null), or refused.
struct MemberState {
    bool present = false;
    std::optional<DecodeError> error;
};

namespace detail {

template <typename T, typename M>
void readMember(JSONReader& in, T& record, const RequiredMember<T, M>& member, MemberState& state,
                std::size_t depth) {
    state.error.reset();
    state.present = false;
    if (in.token() == JSONReader::Token::null)
        return;
    try {
        record.*member.member = read<M>(in);
        state.present = true;
    } catch (const DecodeError& error) {
        state.error = error.within(member.key);
        in.skipTo(depth);
    }
}

template <typename T, typename M>
void readMember(JSONReader& in, T& record, const OptionalMember<T, M>& member, MemberState& state,
                std::size_t depth) {
    state.error.reset();
    record.*member.member = std::nullopt;
    if (in.token() == JSONReader::Token::null)
        return;
    try {
        record.*member.member = read<M>(in);
    } catch (const DecodeError& error) {
        state.error = error.within(member.key);
        in.skipTo(depth);
    }
}

template <typename T, typename M>
void checkMember(const RequiredMember<T, M>& member, const MemberState& state) {
    if (state.error)
        throw *state.error;
    if (!state.present)
        throw DecodeError(std::string(member.key), "required value is missing");
}

template <typename T, typename M>
void checkMember(const OptionalMember<T, M>&, const MemberState& state) {
    if (state.error)
        throw *state.error;
}

template <typename T, std::size_t... I, typename... Members>
T readObject(JSONReader& in, std::index_sequence<I...>, const Members&... members) {
    requireObject(in);
    T record{};
    std::array<MemberState, sizeof...(Members)> states{};
    const std::size_t depth = in.depth();
    while (in.next() == JSONReader::Token::key) {
        const std::string_view key = in.key();
        in.next();
        const bool known =
            ((key == members.key && (readMember(in, record, members, states[I], depth), true)) ||
             ...);
        if (!known)
            in.skipValue();
    }
    // In the record's order, as the tree's decoding meets them.
    (checkMember(members, states[I]), ...);
    return record;
}

} // namespace detail

// A record from its object, the members given in the record's order.
template <typename T, typename... Members>
T readObject(JSONReader& in, const Members&... members) {
    return detail::readObject<T>(in, std::index_sequence_for<Members...>{}, members...);
}

// An object of any keys, each value read by `readValue(in)`; of several
// refused values, the one of the first key in sorted order is reported.
template <typename Value, typename ReadValue>
std::map<std::string, Value> readMap(JSONReader& in, ReadValue&& readValue) {
    if (in.token() != JSONReader::Token::beginObject)
        throwTypeMismatch(in, "object");
    std::map<std::string, Value> result;
    std::map<std::string, DecodeError> errors;
    const std::size_t depth = in.depth();
    while (in.next() == JSONReader::Token::key) {
        std::string key = in.key();
        in.next();
        try {
            auto value = readValue(in);
            errors.erase(key);
            result.insert_or_assign(std::move(key), std::move(value));
        } catch (const DecodeError& error) {
            result.erase(key);
            errors.insert_or_assign(key, error.within(key));
            in.skipTo(depth);
        }
    }
    if (!errors.empty())
        throw errors.begin()->second;
    return result;
}

template <typename T>
inline constexpr bool isVector = false;
template <typename T>
inline constexpr bool isVector<std::vector<T>> = true;
template <typename T>
inline constexpr bool isSet = false;
template <typename T>
inline constexpr bool isSet<std::set<T>> = true;
template <typename T>
inline constexpr bool isTextMap = false;
template <typename T>
inline constexpr bool isTextMap<std::map<std::string, T>> = true;

template <typename T>
T read(JSONReader& in) {
    using Token = JSONReader::Token;
    if constexpr (std::same_as<T, bool>) {
        if (in.token() != Token::boolean)
            throwTypeMismatch(in, "boolean");
        return in.booleanValue();
    } else if constexpr (std::same_as<T, std::int64_t>) {
        return readInteger(in);
    } else if constexpr (std::integral<T>) {
        if constexpr (std::is_unsigned_v<T>) {
            // Above the signed range only an unsigned value is written.
            if (in.token() == Token::unsignedInteger) {
                if (!std::in_range<T>(in.unsignedValue()))
                    throwTypeMismatch(in, "integer in range");
                return static_cast<T>(in.unsignedValue());
            }
        }
        const std::int64_t wide = readInteger(in);
        if (!std::in_range<T>(wide))
            throwTypeMismatch(in, "integer in range");
        return static_cast<T>(wide);
    } else if constexpr (std::same_as<T, double>) {
        return readNumber(in);
    } else if constexpr (std::same_as<T, std::string>) {
        if (in.token() != Token::string)
            throwTypeMismatch(in, "string");
        return std::move(in.text());
    } else if constexpr (std::same_as<T, Json>) {
        return in.treeValue();
    } else if constexpr (RawValueEnum<T>) {
        if (in.token() != Token::string)
            throwTypeMismatch(in, "string");
        if (auto parsed = fromRawValue<T>(in.text()))
            return *parsed;
        throw DecodeError("", "unknown value \"" + in.text() + "\"");
    } else if constexpr (JSONReadable<T>) {
        requireObject(in);
        return T::readJSON(in);
    } else if constexpr (isOptional<T>) {
        if (in.token() == Token::null)
            return std::nullopt;
        return read<typename T::value_type>(in);
    } else if constexpr (isVector<T>) {
        if (in.token() != Token::beginArray)
            throwTypeMismatch(in, "array");
        T result;
        std::size_t index = 0;
        while (in.next() != Token::endArray) {
            try {
                result.push_back(read<typename T::value_type>(in));
            } catch (const DecodeError& error) {
                throw error.withinIndex(index);
            }
            ++index;
        }
        // A list read from its tree is made at its size; read element by
        // element it grows by doubling, and a scan's lists are kept a while.
        result.shrink_to_fit();
        return result;
    } else if constexpr (isSet<T>) {
        auto list = read<std::vector<typename T::value_type>>(in);
        return T(list.begin(), list.end());
    } else if constexpr (isTextMap<T>) {
        return readMap<typename T::mapped_type>(
            in, [](JSONReader& reader) { return read<typename T::mapped_type>(reader); });
    } else {
        // A record that decodes only its tree.
        return JSONCoding<T>::decode(in.treeValue());
    }
}

} // namespace json

} // namespace vantorel
