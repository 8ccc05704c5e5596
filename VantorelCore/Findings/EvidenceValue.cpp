#include <VantorelCore/Findings/EvidenceValue.h>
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
