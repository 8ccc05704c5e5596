#pragma once

// A record's JSON written token by token, so that its stored form needs no
// tree of values: JSONText writes the text writeJSON would give the record's
// toJSON() (compact, sorted keys, "/" escaped or not) straight from the
// record, and JSONTree builds that tree for whoever wants the value. A record
// writes itself once, in `void writeJSON(JSONOutput&) const`, and its
// toJSON() is json::tree(*this); records without one are written through
// their toJSON() (json::write below takes either).

#include <VantorelCore/JSON/JSON.h>
#include <VantorelCore/JSON/JSONText.h>

#include <concepts>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vantorel {

class JSONOutput {
public:
    virtual ~JSONOutput() = default;

    virtual void null() = 0;
    virtual void boolean(bool value) = 0;
    virtual void integer(std::int64_t value) = 0;
    virtual void unsignedInteger(std::uint64_t value) = 0;
    // Throws EncodeError for a number that is not finite.
    virtual void number(double value) = 0;
    virtual void string(std::string_view value) = 0;
    virtual void beginArray() = 0;
    virtual void endArray() = 0;
    // Members may come in any order; each key once.
    virtual void beginObject() = 0;
    virtual void key(std::string_view key) = 0;
    virtual void endObject() = 0;
    // A value that is a tree already.
    virtual void value(const Json& value) = 0;
};

// Builds the value as nlohmann's tree.
class JSONTree final : public JSONOutput {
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

    Json take() { return std::move(m_root); }

private:
    void add(Json value);

    Json m_root;
    std::vector<Json*> m_open;
    std::string m_key;
};

// Writes the value as writeJSON writes its tree (compact only): keys in
// ascending byte order, strings escaped as the library escapes them (invalid
// UTF-8 replaced), numbers in the library's form, "/" as "\/" when asked.
class JSONText final : public JSONOutput {
public:
    explicit JSONText(JSONWriteOptions options = {});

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

    // The text so far; hands it over.
    std::string take();

private:
    // An open container. An object's members are written to texts of their
    // own, to be put in key order when it closes.
    struct Open {
        bool isObject = false;
        bool empty = true;
        std::size_t firstMember = 0; // into m_members
    };
    struct Member {
        std::string key;
        std::string text;
    };
    std::string& out();
    void beforeValue();
    void appendString(std::string& out, std::string_view value) const;

    JSONWriteOptions m_options;
    std::string m_text;
    std::vector<Open> m_open;
    std::vector<Member> m_members;    // of every open object, innermost last
    std::vector<std::string> m_spare; // texts of closed members, for reuse
};

template <typename T>
concept JSONWritable = requires(const T& value, JSONOutput& out) {
    value.writeJSON(out);
};

namespace json {

// The value as JSONCoding<T>::encode gives it, token by token.
template <typename T>
void write(JSONOutput& out, const T& value);

// One member, as put() and putIfPresent() give it.
template <typename T>
void field(JSONOutput& out, std::string_view key, const T& value) {
    static_assert(!isOptional<T>, "use fieldIfPresent for an optional value");
    out.key(key);
    write(out, value);
}

template <typename T>
void fieldIfPresent(JSONOutput& out, std::string_view key, const std::optional<T>& value) {
    if (value)
        field(out, key, *value);
}

// The record's tree, from its writeJSON.
template <JSONWritable T>
Json tree(const T& value) {
    JSONTree out;
    value.writeJSON(out);
    return out.take();
}

// The record's text, as writeJSON(value.toJSON(), options) gives it.
template <typename T>
std::string text(const T& value, JSONWriteOptions options = {}) {
    JSONText out(options);
    write(out, value);
    return out.take();
}

template <typename T>
void write(JSONOutput& out, const T& value) {
    if constexpr (std::same_as<T, bool>) {
        out.boolean(value);
    } else if constexpr (std::integral<T>) {
        if constexpr (std::is_unsigned_v<T>)
            out.unsignedInteger(value);
        else
            out.integer(value);
    } else if constexpr (std::same_as<T, double>) {
        out.number(value);
    } else if constexpr (std::same_as<T, std::string>) {
        out.string(value);
    } else if constexpr (std::same_as<T, Json>) {
        out.value(value);
    } else if constexpr (RawValueEnum<T>) {
        out.string(rawValue(value));
    } else if constexpr (JSONWritable<T>) {
        value.writeJSON(out);
    } else if constexpr (JSONRecord<T>) {
        out.value(value.toJSON());
    } else if constexpr (isOptional<T>) {
        if (value)
            write(out, *value);
        else
            out.null();
    } else {
        // The containers JSONCoding knows: arrays, sets as arrays, and
        // objects keyed by text.
        if constexpr (requires { value.begin()->first; }) {
            out.beginObject();
            for (const auto& [key, element] : value) {
                out.key(key);
                write(out, element);
            }
            out.endObject();
        } else {
            out.beginArray();
            for (const auto& element : value)
                write(out, element);
            out.endArray();
        }
    }
}

} // namespace json

} // namespace vantorel
