#include <VantorelCore/Findings/EvidenceValue.h>
#include <VantorelCore/Support/HashCombine.h>
#include <VantorelCore/Support/Overloaded.h>

namespace vantorel {

namespace {

Json scalarJSON(const EvidenceScalar& cell) {
    return std::visit(Overloaded{
                          [](const std::string& text) { return Json(text); },
                          [](std::int64_t value) { return Json(value); },
                          [](bool value) { return Json(value); },
                          [](EvidenceScalar::Null) { return Json(nullptr); },
                      },
                      cell.storage);
}

// Tried in this order: null, bool, integer, text. A number with a fraction,
// an array or an object is no cell.
EvidenceScalar scalarFromJSON(const Json& value) {
    if (value.is_null())
        return EvidenceScalar::null();
    if (value.is_boolean())
        return EvidenceScalar::boolean(value.get<bool>());
    if (value.is_number())
        return EvidenceScalar::integer(json::decode<std::int64_t>(value));
    if (value.is_string())
        return EvidenceScalar::text(value.get<std::string>());
    json::throwTypeMismatch(value, "text, integer, bool or null");
}

std::vector<EvidenceRecord> recordsFromJSON(const Json& value) {
    if (!value.is_array())
        json::throwTypeMismatch(value, "array");
    std::vector<EvidenceRecord> records;
    records.reserve(value.size());
    std::size_t index = 0;
    for (const auto& element : value) {
        try {
            if (!element.is_object())
                json::throwTypeMismatch(element, "object");
            EvidenceRecord record;
            for (const auto& [name, cell] : element.items()) {
                try {
                    record.emplace(name, scalarFromJSON(cell));
                } catch (const DecodeError& error) {
                    throw error.within(name);
                }
            }
            records.push_back(std::move(record));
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

Json EvidenceValue::valueJSON() const {
    return std::visit(Overloaded{
                          [](const Text& value) { return Json(value.text); },
                          [](const Integer& value) { return Json(value.value); },
                          [](const Number& value) { return json::encode(value.value); },
                          [](const Bool& value) { return Json(value.value); },
                          [](const URL& value) { return Json(value.url); },
                          [](const TextList& value) { return json::encode(value.items); },
                          [](const URLList& value) { return json::encode(value.urls); },
                          [](const Records& value) {
                              Json array = Json::array();
                              for (const auto& record : value.records) {
                                  Json object = Json::object();
                                  for (const auto& [name, cell] : record)
                                      object[name] = scalarJSON(cell);
                                  array.push_back(std::move(object));
                              }
                              return array;
                          },
                      },
                      storage);
}

EvidenceValue EvidenceValue::fromJSON(std::string_view typeName, const Json& value) {
    if (typeName == "text")
        return text(json::decode<std::string>(value));
    if (typeName == "url")
        return url(json::decode<std::string>(value));
    if (typeName == "integer")
        return integer(json::decode<std::int64_t>(value));
    if (typeName == "number")
        return number(json::decode<double>(value));
    if (typeName == "bool")
        return boolean(json::decode<bool>(value));
    if (typeName == "text_list")
        return textList(json::decode<std::vector<std::string>>(value));
    if (typeName == "url_list")
        return urlList(json::decode<std::vector<std::string>>(value));
    if (typeName == "records")
        return records(recordsFromJSON(value));
    throw DecodeError("type", "Unknown evidence type " + std::string(typeName));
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
