/*
 * Walks a JSON tree in memory depth first and hands it out as tokens. next() takes the root first,
 * then works from the innermost entry of m_open, while enter() records a value and pushes
 * containers. treeValue() and skipValue() act on the current value, so next() must have run before
 * them.
 */
#include <VantorelCore/JSON/JSONTreeReader.h>

namespace vantorel {

JSONTreeReader::JSONTreeReader(const Json& root)
    : m_root(&root) {}

JSONReader::Token JSONTreeReader::enter(const Json& value) {
    m_current = &value;
    switch (value.type()) {
    case Json::value_t::null:
    case Json::value_t::discarded:
        return m_token = Token::null;
    case Json::value_t::boolean:
        m_boolean = value.get<bool>();
        return m_token = Token::boolean;
    case Json::value_t::number_integer:
        m_integer = value.get<std::int64_t>();
        return m_token = Token::integer;
    case Json::value_t::number_unsigned:
        m_unsigned = value.get<std::uint64_t>();
        return m_token = Token::unsignedInteger;
    case Json::value_t::number_float:
        m_number = value.get<double>();
        return m_token = Token::number;
    case Json::value_t::string:
        m_text = value.get_ref<const std::string&>();
        return m_token = Token::string;
    case Json::value_t::array:
    case Json::value_t::object:
        m_open.push_back({&value, value.cbegin()});
        ++m_depth;
        return m_token = value.is_object() ? Token::beginObject : Token::beginArray;
    case Json::value_t::binary:
        break;
    }
    // Stored JSON holds no binary values; it reads as a value of no use.
    return m_token = Token::null;
}

JSONReader::Token JSONTreeReader::next() {
    if (m_open.empty()) {
        // A null m_root means the root was taken, so a scalar root gives one token and the
        // following call throws.
        if (!m_root)
            throw JSONSyntaxError("The tree has been read.");
        const Json& root = *m_root;
        m_root = nullptr;
        return enter(root);
    }
    Open& open = m_open.back();
    if (open.position == open.container->cend()) {
        // Everything needed from `open` is read before pop_back() destroys it.
        m_token = open.container->is_object() ? Token::endObject : Token::endArray;
        m_current = open.container;
        m_open.pop_back();
        --m_depth;
        return m_token;
    }
    // An object member takes two calls: {"a":1} gives beginObject, key, integer, endObject.
    if (open.container->is_object() && !open.atValue) {
        m_key = open.position.key();
        open.atValue = true;
        return m_token = Token::key;
    }
    open.atValue = false;
    const Json& value = *open.position;
    // Must precede enter(), which may push onto m_open and leave `open` dangling.
    ++open.position;
    return enter(value);
}

Json JSONTreeReader::treeValue() {
    Json value = *m_current;
    skipValue();
    return value;
}

void JSONTreeReader::skipValue() {
    if (m_token != Token::beginArray && m_token != Token::beginObject)
        return;
    // The container's members are never visited.
    Open& open = m_open.back();
    // With the position at the end, next() yields the closing token and pops the container.
    open.position = open.container->cend();
    next();
}

} // namespace vantorel
