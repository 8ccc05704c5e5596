#include <VantorelCore/Findings/EvidenceItem.h>
#include <VantorelCore/JSON/JSONTreeReader.h>
#include <VantorelCore/Support/HashCombine.h>
#include <VantorelCore/Support/Overloaded.h>
#include <VantorelCore/Text/Graphemes.h>

#include <algorithm>
#include <cmath>

namespace vantorel {

namespace {

struct CutList {
    std::vector<std::string> kept;
    bool cut = false;
};

// The budget is tested before each entry, so the last kept entry may take the
// total past maxListBytes; that bounds a list at 1000 entries and at most
// 24575 + 16384 bytes.
CutList cutList(const std::vector<std::string>& items, std::int64_t itemLimit) {
    CutList result;
    std::int64_t budget = EvidenceItem::maxListBytes;
    for (const auto& item : items) {
        if (static_cast<std::int64_t>(result.kept.size()) >= itemLimit || budget <= 0) {
            result.cut = true;
            break;
        }
        auto limited = EvidenceItem::limitText(item);
        result.cut = result.cut || limited.cut;
        budget -= static_cast<std::int64_t>(limited.text.size());
        result.kept.push_back(std::move(limited.text));
    }
    return result;
}

struct CutRecords {
    std::vector<EvidenceRecord> kept;
    bool cut = false;
};

// A record is taken whole: only its text cells are cut and cost budget.
CutRecords cutRecords(const std::vector<EvidenceRecord>& records, std::int64_t itemLimit) {
    CutRecords result;
    std::int64_t budget = EvidenceItem::maxListBytes;
    for (const auto& record : records) {
        if (static_cast<std::int64_t>(result.kept.size()) >= itemLimit || budget <= 0) {
            result.cut = true;
            break;
        }
        EvidenceRecord copy;
        for (const auto& [name, cell] : record) {
            if (const auto* text = std::get_if<std::string>(&cell.storage)) {
                auto limited = EvidenceItem::limitText(*text);
                result.cut = result.cut || limited.cut;
                budget -= static_cast<std::int64_t>(limited.text.size());
                copy.emplace(name, EvidenceScalar::text(std::move(limited.text)));
            } else {
                copy.emplace(name, cell);
            }
        }
        result.kept.push_back(std::move(copy));
    }
    return result;
}

std::string nonFiniteText(double value) {
    if (std::isnan(value))
        return "nan";
    return value < 0 ? "-inf" : "inf";
}

} // namespace

EvidenceItem::LimitedText EvidenceItem::limitText(std::string_view text) {
    if (text.size() <= maxStringBytes)
        return {std::string(text), false};
    return {Text::cutToUTF8Bytes(text, maxStringBytes), true};
}

EvidenceItem EvidenceItem::make(std::string key, std::string label, EvidenceRole role,
                                EvidenceOrigin origin, EvidenceValue value,
                                std::optional<EvidenceUnit> unit, EvidenceLimits limits) {
    EvidenceItem item;
    item.key = std::move(key);
    item.label = std::move(label);
    item.role = role;
    item.origin = origin;
    item.unit = unit;
    const std::int64_t itemLimit = std::clamp<std::int64_t>(limits.maxItems, 1, maxListItems);

    // The size of the value as the check gave it, for a declared length;
    // nullopt for the kinds that ignore a declared length.
    std::optional<std::int64_t> givenSize;
    bool cut = false;
    std::int64_t cutLength = 0;

    std::visit(Overloaded{
                   [&](EvidenceValue::Text& text) {
                       auto limited = limitText(text.text);
                       if (limited.cut || limits.length) {
                           givenSize = Text::graphemeCount(text.text);
                           cutLength = *givenSize;
                       }
                       cut = limited.cut;
                       item.value = EvidenceValue::text(std::move(limited.text));
                   },
                   [&](EvidenceValue::URL& url) {
                       auto limited = limitText(url.url);
                       if (limited.cut)
                           cutLength = Text::graphemeCount(url.url);
                       cut = limited.cut;
                       item.value = EvidenceValue::url(std::move(limited.text));
                   },
                   [&](EvidenceValue::Number& number) {
                       if (std::isfinite(number.value))
                           item.value = {number};
                       else
                           item.value = EvidenceValue::text(nonFiniteText(number.value));
                   },
                   [&](EvidenceValue::Integer& integer) { item.value = {integer}; },
                   [&](EvidenceValue::Bool& boolean) { item.value = {boolean}; },
                   [&](EvidenceValue::TextList& list) {
                       givenSize = static_cast<std::int64_t>(list.items.size());
                       auto limited = cutList(list.items, itemLimit);
                       cut = limited.cut;
                       cutLength = *givenSize;
                       item.value = EvidenceValue::textList(std::move(limited.kept));
                   },
                   [&](EvidenceValue::URLList& list) {
                       givenSize = static_cast<std::int64_t>(list.urls.size());
                       auto limited = cutList(list.urls, itemLimit);
                       cut = limited.cut;
                       cutLength = *givenSize;
                       item.value = EvidenceValue::urlList(std::move(limited.kept));
                   },
                   [&](EvidenceValue::Records& records) {
                       givenSize = static_cast<std::int64_t>(records.records.size());
                       auto limited = cutRecords(records.records, itemLimit);
                       cut = limited.cut;
                       cutLength = *givenSize;
                       item.value = EvidenceValue::records(std::move(limited.kept));
                   },
               },
               value.storage);

    if (cut) {
        item.length = cutLength;
        item.truncated = true;
    }
    if (limits.length && givenSize && *givenSize < *limits.length) {
        item.length = *limits.length;
        item.truncated = true;
    }
    return item;
}

void EvidenceItem::writeJSON(JSONOutput& out) const {
    out.beginObject();
    json::field(out, "key", key);
    json::field(out, "label", label);
    json::field(out, "role", role);
    json::field(out, "origin", origin);
    out.key("type");
    out.string(value.typeName());
    out.key("value");
    value.writeValueJSON(out);
    json::fieldIfPresent(out, "unit", unit);
    json::fieldIfPresent(out, "length", length);
    json::fieldIfPresent(out, "truncated", truncated);
    out.endObject();
}

Json EvidenceItem::toJSON() const {
    return json::tree(*this);
}

namespace {

// The stored "type" and "value" of an item. The value is read as it comes
// when its type came before it, as the stored (sorted) text has them;
// otherwise it waits as a tree for the type.
struct StoredValue {
    std::string type;
    std::optional<EvidenceValue> value;
    std::optional<Json> tree;
    std::string readAs; // the type `value` was read with
};

} // namespace

EvidenceItem EvidenceItem::readJSON(JSONReader& in) {
    using json::detail::checkMember;
    using json::detail::readMember;
    json::requireObject(in);
    EvidenceItem item;
    StoredValue stored;
    constexpr auto key = json::requiredMember("key", &EvidenceItem::key);
    constexpr auto label = json::requiredMember("label", &EvidenceItem::label);
    constexpr auto role = json::requiredMember("role", &EvidenceItem::role);
    constexpr auto origin = json::requiredMember("origin", &EvidenceItem::origin);
    constexpr auto type = json::requiredMember("type", &StoredValue::type);
    constexpr auto unit = json::optionalMember("unit", &EvidenceItem::unit);
    constexpr auto length = json::optionalMember("length", &EvidenceItem::length);
    constexpr auto truncated = json::optionalMember("truncated", &EvidenceItem::truncated);
    std::array<json::MemberState, 8> states{};
    json::MemberState value;
    const std::size_t depth = in.depth();
    while (in.next() == JSONReader::Token::key) {
        const std::string_view name = in.key();
        in.next();
        if (name == key.key)
            readMember(in, item, key, states[0], depth);
        else if (name == label.key)
            readMember(in, item, label, states[1], depth);
        else if (name == role.key)
            readMember(in, item, role, states[2], depth);
        else if (name == origin.key)
            readMember(in, item, origin, states[3], depth);
        else if (name == type.key) {
            readMember(in, stored, type, states[4], depth);
            // A value read with another type is read again with this one.
            if (stored.value && stored.readAs != stored.type) {
                stored.tree = stored.value->valueJSON();
                stored.value.reset();
            }
        } else if (name == "value") {
            value = {};
            stored.value.reset();
            stored.tree.reset();
            if (in.token() == JSONReader::Token::null)
                continue;
            value.present = true;
            if (!states[4].present) {
                stored.tree = in.treeValue();
                continue;
            }
            try {
                stored.value = EvidenceValue::readJSON(stored.type, in);
                stored.readAs = stored.type;
            } catch (const DecodeError& error) {
                value.error = error;
                in.skipTo(depth);
            }
        } else if (name == unit.key)
            readMember(in, item, unit, states[5], depth);
        else if (name == length.key)
            readMember(in, item, length, states[6], depth);
        else if (name == truncated.key)
            readMember(in, item, truncated, states[7], depth);
        else
            in.skipValue();
    }
    checkMember(key, states[0]);
    checkMember(label, states[1]);
    checkMember(role, states[2]);
    checkMember(origin, states[3]);
    checkMember(type, states[4]);
    if (!value.present)
        throw DecodeError("value", "required value is missing");
    try {
        if (stored.tree)
            item.value = EvidenceValue::fromJSON(stored.type, *stored.tree);
        else if (value.error)
            throw *value.error;
        else
            item.value = std::move(*stored.value);
    } catch (const DecodeError& error) {
        if (error.path() == "type") // an unknown type, reported at its own key
            throw;
        throw error.within("value");
    }
    checkMember(unit, states[5]);
    checkMember(length, states[6]);
    checkMember(truncated, states[7]);
    return item;
}

EvidenceItem EvidenceItem::fromJSON(const Json& json) {
    return json::readTree<EvidenceItem>(json);
}

} // namespace vantorel

std::size_t
std::hash<vantorel::EvidenceItem>::operator()(const vantorel::EvidenceItem& item) const noexcept {
    using vantorel::hashCombineValue;
    using vantorel::rawValue;
    std::size_t seed = 0;
    hashCombineValue(seed, item.key);
    hashCombineValue(seed, item.label);
    hashCombineValue(seed, rawValue(item.role));
    hashCombineValue(seed, rawValue(item.origin));
    hashCombineValue(seed, item.value);
    hashCombineValue(seed, item.unit ? rawValue(*item.unit) : std::string_view());
    hashCombineValue(seed, item.unit.has_value());
    hashCombineValue(seed, item.length);
    hashCombineValue(seed, item.truncated);
    return seed;
}
