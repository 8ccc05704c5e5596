#include <VantorelCore/Findings/EvidenceValue.h>
#include <VantorelCore/JSON/JSONTreeReader.h>
#include <VantorelCore/Support/HashCombine.h>
#include <VantorelCore/Support/Overloaded.h>

namespace vantorel {

namespace {

void writeScalar(JSONOutput& out, const EvidenceScalar& cell) {
    std::visit(Overloaded{
                   [&out](const std::string& text) { out.string(text); },
                   [&out](std::int64_t value) { out.integer(value); },
                   [&out](bool value) { out.boolean(value); },
                   [&out](EvidenceScalar::Null) { out.null(); },
               },
               cell.storage);
}

// Tried in this order: null, bool, integer, text. A number with a fraction,
// an array or an object is no cell.
EvidenceScalar readScalar(JSONReader& in) {
    switch (in.token()) {
    case JSONReader::Token::null:
        return EvidenceScalar::null();
    case JSONReader::Token::boolean:
        return EvidenceScalar::boolean(in.booleanValue());
    case JSONReader::Token::integer:
    case JSONReader::Token::unsignedInteger:
    case JSONReader::Token::number:
        return EvidenceScalar::integer(json::readInteger(in));
    case JSONReader::Token::string:
        return EvidenceScalar::text(std::move(in.text()));
    default:
        json::throwTypeMismatch(in, "text, integer, bool or null");
    }
}

std::vector<EvidenceRecord> readRecords(JSONReader& in) {
    if (in.token() != JSONReader::Token::beginArray)
        json::throwTypeMismatch(in, "array");
    std::vector<EvidenceRecord> records;
    std::size_t index = 0;
    while (in.next() != JSONReader::Token::endArray) {
        try {
            records.push_back(json::readMap<EvidenceScalar>(in, readScalar));
        } catch (const DecodeError& error) {
            throw error.withinIndex(index);
        }
        ++index;
    }
    return records;
}

} // namespace

std::string_view EvidenceValue::typeName() const {
    return std::visit(Overloaded{
                          [](const Text&) { return std::string_view("text"); },
                          [](const Integer&) { return std::string_view("integer"); },
                          [](const Number&) { return std::string_view("number"); },
                          [](const Bool&) { return std::string_view("bool"); },
                          [](const URL&) { return std::string_view("url"); },
                          [](const TextList&) { return std::string_view("text_list"); },
                          [](const URLList&) { return std::string_view("url_list"); },
                          [](const Records&) { return std::string_view("records"); },
                      },
                      storage);
}

void EvidenceValue::writeValueJSON(JSONOutput& out) const {
    std::visit(Overloaded{
                   [&out](const Text& value) { out.string(value.text); },
                   [&out](const Integer& value) { out.integer(value.value); },
                   [&out](const Number& value) { out.number(value.value); },
                   [&out](const Bool& value) { out.boolean(value.value); },
                   [&out](const URL& value) { out.string(value.url); },
                   [&out](const TextList& value) { json::write(out, value.items); },
                   [&out](const URLList& value) { json::write(out, value.urls); },
                   [&out](const Records& value) {
                       out.beginArray();
                       for (const auto& record : value.records) {
                           out.beginObject();
                           for (const auto& [name, cell] : record) {
                               out.key(name);
                               writeScalar(out, cell);
                           }
                           out.endObject();
                       }
                       out.endArray();
                   },
               },
               storage);
}

Json EvidenceValue::valueJSON() const {
    JSONTree out;
    writeValueJSON(out);
    return out.take();
}

EvidenceValue EvidenceValue::readJSON(std::string_view typeName, JSONReader& in) {
    using Strings = std::vector<std::string>;
    if (typeName == "text")
        return text(json::read<std::string>(in));
    if (typeName == "url")
        return url(json::read<std::string>(in));
    if (typeName == "integer")
        return integer(json::readInteger(in));
    if (typeName == "number")
        return number(json::readNumber(in));
    if (typeName == "bool")
        return boolean(json::read<bool>(in));
    if (typeName == "text_list")
        return textList(json::read<Strings>(in));
    if (typeName == "url_list")
        return urlList(json::read<Strings>(in));
    if (typeName == "records")
        return records(readRecords(in));
    throw DecodeError("type", "Unknown evidence type " + std::string(typeName));
}

EvidenceValue EvidenceValue::fromJSON(std::string_view typeName, const Json& value) {
    JSONTreeReader in(value);
    in.next();
    return readJSON(typeName, in);
}

} // namespace vantorel

std::size_t std::hash<vantorel::EvidenceScalar>::operator()(
    const vantorel::EvidenceScalar& cell) const noexcept {
    using vantorel::hashCombineValue;
    std::size_t seed = cell.storage.index();
    std::visit(vantorel::Overloaded{
                   [&seed](const std::string& text) { hashCombineValue(seed, text); },
                   [&seed](std::int64_t value) { hashCombineValue(seed, value); },
                   [&seed](bool value) { hashCombineValue(seed, value); },
                   [](vantorel::EvidenceScalar::Null) {},
               },
               cell.storage);
    return seed;
}

std::size_t std::hash<vantorel::EvidenceValue>::operator()(
    const vantorel::EvidenceValue& value) const noexcept {
    using vantorel::EvidenceValue;
    using vantorel::hashCombineValue;
    std::size_t seed = value.storage.index();
    auto addTexts = [&seed](const std::vector<std::string>& texts) {
        for (const auto& text : texts)
            hashCombineValue(seed, text);
    };
    std::visit(vantorel::Overloaded{
                   [&seed](const EvidenceValue::Text& v) { hashCombineValue(seed, v.text); },
                   [&seed](const EvidenceValue::Integer& v) { hashCombineValue(seed, v.value); },
                   [&seed](const EvidenceValue::Number& v) { hashCombineValue(seed, v.value); },
                   [&seed](const EvidenceValue::Bool& v) { hashCombineValue(seed, v.value); },
                   [&seed](const EvidenceValue::URL& v) { hashCombineValue(seed, v.url); },
                   [&addTexts](const EvidenceValue::TextList& v) { addTexts(v.items); },
                   [&addTexts](const EvidenceValue::URLList& v) { addTexts(v.urls); },
                   [&seed](const EvidenceValue::Records& v) {
                       for (const auto& record : v.records) {
                           hashCombineValue(seed, record.size());
                           for (const auto& [name, cell] : record) {
                               hashCombineValue(seed, name);
                               hashCombineValue(seed, cell);
                           }
                       }
                   },
               },
               value.storage);
    return seed;
}
