#include <VantorelCore/JSON/JSONOutput.h>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace vantorel {

namespace {

void refuseNonFinite(double value) {
    if (!std::isfinite(value))
        throw EncodeError("A number that is not finite cannot be written.");
}

template <typename Integer>
void appendInteger(std::string& out, Integer value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

} // namespace

// --- JSONTree ----------------------------------------------------------------

void JSONTree::add(Json value) {
    if (m_open.empty()) {
        m_root = std::move(value);
        return;
    }
    Json& container = *m_open.back();
    if (container.is_array())
        container.push_back(std::move(value));
    else
        container[m_key] = std::move(value);
}

void JSONTree::null() {
    add(Json(nullptr));
}
void JSONTree::boolean(bool value) {
    add(Json(value));
}
void JSONTree::integer(std::int64_t value) {
    add(Json(value));
}
void JSONTree::unsignedInteger(std::uint64_t value) {
    add(Json(value));
}
void JSONTree::number(double value) {
    refuseNonFinite(value);
    add(Json(value));
}
void JSONTree::string(std::string_view value) {
    add(Json(std::string(value)));
}
void JSONTree::value(const Json& value) {
    add(value);
}

void JSONTree::beginArray() {
    add(Json::array());
    Json& container = m_open.empty()              ? m_root
                      : m_open.back()->is_array() ? m_open.back()->back()
                                                  : (*m_open.back())[m_key];
    m_open.push_back(&container);
}

void JSONTree::beginObject() {
    add(Json::object());
    Json& container = m_open.empty()              ? m_root
                      : m_open.back()->is_array() ? m_open.back()->back()
                                                  : (*m_open.back())[m_key];
    m_open.push_back(&container);
}

void JSONTree::endArray() {
    m_open.pop_back();
}
void JSONTree::endObject() {
    m_open.pop_back();
}
void JSONTree::key(std::string_view key) {
    m_key = key;
}

// --- JSONText ----------------------------------------------------------------

JSONText::JSONText(JSONWriteOptions options)
    : m_options(options) {}

std::string& JSONText::out() {
    if (m_open.empty())
        return m_text;
    // An object's value goes to its newest member; an array's elements go
    // where the array itself is written.
    for (auto open = m_open.rbegin(); open != m_open.rend(); ++open) {
        if (open->isObject)
            return m_members.back().text;
    }
    return m_text;
}

void JSONText::beforeValue() {
    if (m_open.empty() || m_open.back().isObject)
        return;
    if (!m_open.back().empty)
        out() += ',';
    m_open.back().empty = false;
}

void JSONText::appendString(std::string& out, std::string_view value) const {
    appendJSONString(out, value, m_options.escapeSlashes);
}

void JSONText::null() {
    beforeValue();
    out() += "null";
}

void JSONText::boolean(bool value) {
    beforeValue();
    out() += value ? "true" : "false";
}

void JSONText::integer(std::int64_t value) {
    beforeValue();
    appendInteger(out(), value);
}

void JSONText::unsignedInteger(std::uint64_t value) {
    beforeValue();
    appendInteger(out(), value);
}

void JSONText::number(double value) {
    refuseNonFinite(value);
    beforeValue();
    appendJSONNumber(out(), value);
}

void JSONText::string(std::string_view value) {
    beforeValue();
    appendString(out(), value);
}

void JSONText::value(const Json& value) {
    const std::string text = writeJSON(value, m_options);
    beforeValue();
    out() += text;
}

void JSONText::beginArray() {
    beforeValue();
    out() += '[';
    m_open.push_back({.isObject = false});
}

void JSONText::endArray() {
    m_open.pop_back();
    out() += ']';
}

void JSONText::beginObject() {
    beforeValue();
    m_open.push_back({.isObject = true, .firstMember = m_members.size()});
}

void JSONText::key(std::string_view key) {
    std::string text;
    if (!m_spare.empty()) {
        text = std::move(m_spare.back());
        text.clear();
        m_spare.pop_back();
    }
    m_members.push_back({std::string(key), std::move(text)});
}

void JSONText::endObject() {
    const std::size_t first = m_open.back().firstMember;
    m_open.pop_back();
    const auto begin = m_members.begin() + static_cast<std::ptrdiff_t>(first);
    std::sort(begin, m_members.end(),
              [](const Member& a, const Member& b) { return a.key < b.key; });
    std::string text = "{";
    for (auto member = begin; member != m_members.end(); ++member) {
        if (member != begin)
            text += ',';
        appendString(text, member->key);
        text += ':';
        text += member->text;
        m_spare.push_back(std::move(member->text));
    }
    text += '}';
    // The members go first: the object's own place is its parent's.
    m_members.erase(begin, m_members.end());
    out() += text;
}

std::string JSONText::take() {
    return std::move(m_text);
}

} // namespace vantorel
