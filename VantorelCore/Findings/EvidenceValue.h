#pragma once

#include <VantorelCore/JSON/JSON.h>
#include <VantorelCore/JSON/JSONOutput.h>
#include <VantorelCore/JSON/JSONReader.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vantorel {

// One cell of an evidence record.
struct EvidenceScalar {
    struct Null {
        bool operator==(const Null&) const = default;
    };
    using Storage = std::variant<std::string, std::int64_t, bool, Null>;

    Storage storage = Null{};

    static EvidenceScalar text(std::string value) { return {std::move(value)}; }
    static EvidenceScalar integer(std::int64_t value) { return {value}; }
    static EvidenceScalar boolean(bool value) { return {value}; }
    static EvidenceScalar null() { return {Null{}}; }

    bool operator==(const EvidenceScalar&) const = default;
};

// A record maps cell names to cells; cells are kept sorted by name.
using EvidenceRecord = std::map<std::string, EvidenceScalar>;

// The typed value of an evidence item. The kinds are distinct even where
// their payloads are alike (a URL is not a text, a URL list not a text list).
struct EvidenceValue {
    struct Text {
        std::string text;
        bool operator==(const Text&) const = default;
    };
    struct Integer {
        std::int64_t value = 0;
        bool operator==(const Integer&) const = default;
    };
    struct Number {
        double value = 0;
        bool operator==(const Number&) const = default;
    };
    struct Bool {
        bool value = false;
        bool operator==(const Bool&) const = default;
    };
    struct URL {
        std::string url; // as found, not parsed
        bool operator==(const URL&) const = default;
    };
    struct TextList {
        std::vector<std::string> items;
        bool operator==(const TextList&) const = default;
    };
    struct URLList {
        std::vector<std::string> urls;
        bool operator==(const URLList&) const = default;
    };
    struct Records {
        std::vector<EvidenceRecord> records;
        bool operator==(const Records&) const = default;
    };
    using Storage = std::variant<Text, Integer, Number, Bool, URL, TextList, URLList, Records>;

    Storage storage = Text{};

    static EvidenceValue text(std::string value) { return {Text{std::move(value)}}; }
    static EvidenceValue integer(std::int64_t value) { return {Integer{value}}; }
    static EvidenceValue number(double value) { return {Number{value}}; }
    static EvidenceValue boolean(bool value) { return {Bool{value}}; }
    static EvidenceValue url(std::string value) { return {URL{std::move(value)}}; }
    static EvidenceValue textList(std::vector<std::string> items) {
        return {TextList{std::move(items)}};
    }
    static EvidenceValue urlList(std::vector<std::string> urls) {
        return {URLList{std::move(urls)}};
    }
    static EvidenceValue records(std::vector<EvidenceRecord> records) {
        return {Records{std::move(records)}};
    }

    // The "type" of the stored form: "text", "integer", "number", "bool",
    // "url", "text_list", "url_list" or "records".
    std::string_view typeName() const;

    // The stored "value", token by token or as a tree; throws EncodeError for
    // a number that is not finite.
    void writeValueJSON(JSONOutput& out) const;
    Json valueJSON() const;
    // Reads the stored "value" of the given type; throws DecodeError.
    static EvidenceValue fromJSON(std::string_view typeName, const Json& value);
    static EvidenceValue readJSON(std::string_view typeName, JSONReader& in);

    bool operator==(const EvidenceValue&) const = default;
};

} // namespace vantorel

// Hashes agree with ==: the kind and its payload, records cell by cell in
// name order.
template <>
struct std::hash<vantorel::EvidenceScalar> {
    std::size_t operator()(const vantorel::EvidenceScalar& cell) const noexcept;
};

template <>
struct std::hash<vantorel::EvidenceValue> {
    std::size_t operator()(const vantorel::EvidenceValue& value) const noexcept;
};
