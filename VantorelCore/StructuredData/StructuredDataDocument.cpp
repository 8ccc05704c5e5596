#include <VantorelCore/JSON/JSONText.h>
#include <VantorelCore/Site/SiteURL.h>
#include <VantorelCore/StructuredData/StructuredDataDocument.h>
#include <VantorelCore/Text/Graphemes.h>
#include <VantorelCore/Text/Trim.h>
#include <VantorelCore/Text/Unicode.h>
#include <VantorelCore/URL/URL.h>

#include <algorithm>
#include <charconv>
#include <unordered_map>

namespace vantorel {

namespace {

// The schema.org state inherited on the way down: no "@context" seen yet,
// a schema.org one, or another one (which nothing below can undo).
enum class Context { none, yes, no };

// A text cut to its first `count` characters. A text of at most `count`
// bytes has at most that many characters, so most texts skip the break
// iterator.
std::string cutToCharacters(std::string_view text, std::int64_t count) {
    if (text.size() <= static_cast<std::size_t>(count))
        return std::string(text);
    return Text::graphemePrefix(text, count);
}

std::string appendingStep(const std::string& path, std::string_view step) {
    std::string result = path;
    result += step;
    const auto maxBytes = static_cast<std::size_t>(StructuredDataDocument::maxPathBytes);
    if (result.size() > maxBytes)
        result = Text::cutToUTF8Bytes(result, maxBytes);
    return cutToCharacters(result, StructuredDataDocument::maxPathLength);
}

std::string indexedPath(const std::string& path, std::size_t index) {
    return path + "[" + std::to_string(index) + "]";
}

std::string scalarText(const Json& value) {
    if (value.is_boolean())
        return value.get<bool>() ? "1" : "0";
    if (value.is_number_integer() && !value.is_number_unsigned())
        return std::to_string(value.get<std::int64_t>());
    if (value.is_number_unsigned())
        return std::to_string(value.get<std::uint64_t>());
    // The shortest text that reads back as the same number.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value.get<double>());
    return std::string(buffer, result.ptr);
}

const Json* member(const Json& object, std::string_view name) {
    const auto found = object.find(name);
    return found == object.end() ? nullptr : &*found;
}

bool isSchemaOrgContextAddress(std::string_view text) {
    const auto address = URL::parse(Text::trimWhitespaceAndNewlines(text));
    if (!address)
        return false;
    if (!SiteURL::isHTTPScheme(address->scheme()))
        return false;
    if (!address->host())
        return false;
    const std::string host = Text::asciiLowercased(*address->host());
    if (host != "schema.org" && host != "www.schema.org")
        return false;
    const std::string& path = address->percentEncodedPath();
    return path.empty() || path == "/" || path == "/docs/jsonldcontext.json" ||
           path == "/docs/jsonldcontext.jsonld";
}

// A term definition that binds a prefix to some vocabulary's address.
bool isAcceptableTermDefinition(const std::string& term, const Json& value) {
    if (!value.is_string())
        return false;
    const auto& address = value.get_ref<const std::string&>();
    if (!(address.ends_with('/') || address.ends_with('#')) ||
        address.find("://") == std::string::npos)
        return false;
    if (term == "schema" && !isSchemaOrgContextAddress(address))
        return false;
    // A term that redefines a schema.org name changes what the markup means.
    return !SchemaOrg::isKnownProperty(term) && !SchemaOrg::isKnownType(term);
}

bool isSchemaOrgContext(const Json& context) {
    std::vector<const Json*> entries;
    if (context.is_array()) {
        for (const auto& element : context)
            entries.push_back(&element);
    } else {
        entries.push_back(&context);
    }
    bool namesSchemaOrg = false;
    for (const Json* entry : entries) {
        if (entry->is_string()) {
            if (!isSchemaOrgContextAddress(entry->get_ref<const std::string&>()))
                return false;
            namesSchemaOrg = true;
        } else if (entry->is_object()) {
            for (const auto& [name, value] : entry->items()) {
                if (name == "@vocab") {
                    if (!value.is_string() ||
                        !isSchemaOrgContextAddress(value.get_ref<const std::string&>()))
                        return false;
                    namesSchemaOrg = true;
                } else if (name == "@language" || name == "@version" || name == "@direction") {
                    continue;
                } else if (name.starts_with('@')) {
                    return false;
                } else if (!isAcceptableTermDefinition(name, value)) {
                    return false;
                }
            }
        } else {
            return false;
        }
    }
    return namesSchemaOrg;
}

std::string rootPath(const std::string& path) {
    return path.substr(0, path.find_first_of(".["));
}

} // namespace

// --- Node and entity --------------------------------------------------------

StructuredDataDocument::Node::Node(std::string path_, bool isSchemaOrg_,
                                   std::optional<std::string> property_)
    : path(std::move(path_))
    , isSchemaOrg(isSchemaOrg_)
    , property(std::move(property_)) {}

bool StructuredDataDocument::Entity::hasProperty(std::string_view name) const {
    const auto found = properties.find(name);
    return found != properties.end() && !found->second.empty();
}

std::vector<const StructuredDataDocument::Entity*>
StructuredDataDocument::Entity::linkedEntities(std::string_view name) const {
    std::vector<const Entity*> linked;
    const auto found = properties.find(name);
    if (found == properties.end())
        return linked;
    for (const Value& value : found->second) {
        const auto* node = std::get_if<const Node*>(&value);
        if (!node || !(*node)->entity)
            continue;
        const Entity* entity = (*node)->entity;
        if (std::find(linked.begin(), linked.end(), entity) == linked.end())
            linked.push_back(entity);
    }
    return linked;
}

bool StructuredDataDocument::Entity::isType(const SchemaOrg::TypeNameSet& anyOf) const {
    if (const auto cached = isTypeAnswers.find(anyOf); cached != isTypeAnswers.end())
        return cached->second;
    const bool answer = std::any_of(types.begin(), types.end(), [&](const std::string& type) {
        return SchemaOrg::isType(type, anyOf);
    });
    isTypeAnswers.emplace(anyOf, answer);
    ++typeWalks;
    return answer;
}

bool StructuredDataDocument::Entity::declaresType(std::string_view name) const {
    return std::find(types.begin(), types.end(), name) != types.end();
}

void StructuredDataDocument::Entity::merge(const Node& node) {
    for (const std::string& type : node.types) {
        if (seenTypes.insert(type).second)
            types.push_back(type);
    }
    for (const auto& [name, values] : node.properties) {
        auto& merged = properties[name];
        merged.insert(merged.end(), values.begin(), values.end());
    }
    if (!node.isSchemaOrg)
        isSchemaOrg = false;
    if (node.isReference())
        return;
    if (isUnresolved)
        path = node.path;
    isUnresolved = false;
}

// --- Reading ----------------------------------------------------------------

class StructuredDataDocument::Reader {
public:
    Reader(StructuredDataDocument& document, std::optional<URL> base)
        : m_document(document)
        , m_base(std::move(base)) {}

    void walk(const Json& value, const std::string& path, Context context, std::int64_t depth) {
        if (value.is_array()) {
            std::size_t index = 0;
            for (const auto& element : value) {
                if (!countValue() || depth >= maxDepth) {
                    m_document.m_isPartial = true;
                    return;
                }
                walk(element, indexedPath(path, index), context, depth + 1);
                ++index;
            }
        } else if (value.is_object()) {
            readObject(value, path, std::nullopt, context, depth);
        }
    }

private:
    // Counts one more value; false once the count passes the limit.
    bool countValue() {
        ++m_document.m_valueCount;
        return m_document.m_valueCount <= maxValues;
    }

    const Node* readObject(const Json& object, const std::string& path,
                           const std::optional<std::string>& property, Context inherited,
                           std::int64_t depth) {
        if (static_cast<std::int64_t>(m_document.m_nodes.size()) >= maxNodes) {
            m_document.m_isPartial = true;
            return nullptr;
        }
        if (!countValue() || depth >= maxDepth) {
            m_document.m_isPartial = true;
            return nullptr;
        }

        bool isSchemaOrg = inherited == Context::yes;
        Context below = inherited;
        if (const Json* context = member(object, "@context")) {
            isSchemaOrg = isSchemaOrgContext(*context) && inherited != Context::no;
            below = isSchemaOrg ? Context::yes : Context::no;
        }

        const Json* typeMember = member(object, "@type");
        if (!typeMember && isSchemaOrg)
            typeMember = member(object, "type");
        bool isGraphWrapper = member(object, "@graph") && !typeMember;
        for (const auto& item : object.items()) {
            if (!isGraphWrapper)
                break;
            isGraphWrapper = item.key().starts_with('@');
        }

        // A graph wrapper is no node of its own; its content is read all the same.
        std::optional<Node> wrapper;
        Node* listed = nullptr;
        if (isGraphWrapper)
            wrapper.emplace(path, isSchemaOrg, property);
        else
            listed = &m_document.m_nodes.emplace_back(path, isSchemaOrg, property);
        Node& node = listed ? *listed : *wrapper;

        if (typeMember)
            readTypes(*typeMember, node);
        readIdentifier(object, node);

        for (const auto& [name, value] : object.items()) {
            if (name.starts_with('@') || (isSchemaOrg && (name == "type" || name == "id")))
                continue;
            const auto local = SchemaOrg::localName(name);
            if (!local)
                continue;
            std::string propertyName = cutToCharacters(*local, maxNameLength);
            node.propertyNames.push_back(propertyName);
            auto values = readValues(value, appendingStep(path, "." + propertyName), propertyName,
                                     below, depth + 1);
            if (!values.empty()) {
                auto& list = node.properties[propertyName];
                list.insert(list.end(), std::make_move_iterator(values.begin()),
                            std::make_move_iterator(values.end()));
            }
        }

        if (const Json* reverse = member(object, "@reverse"); reverse && reverse->is_object()) {
            m_document.m_usesReverse = true;
            for (const auto& [name, value] : reverse->items()) {
                const auto local = SchemaOrg::localName(name);
                if (!local)
                    continue;
                std::string propertyName = cutToCharacters(*local, maxNameLength);
                node.propertyNames.push_back(propertyName);
                // The objects found become nodes, but no property leads to them.
                readValues(value, appendingStep(path, ".@reverse." + propertyName), "@reverse",
                           below, depth + 1);
            }
        }

        for (std::string_view keyword : {"@graph", "@included"}) {
            if (const Json* graph = member(object, keyword))
                walk(*graph, appendingStep(path, "." + std::string(keyword)), below, depth + 1);
        }

        return listed;
    }

    void readTypes(const Json& typeMember, Node& node) {
        auto readType = [&](const Json& element) {
            if (!element.is_string() ||
                static_cast<std::int64_t>(node.writtenTypes.size()) >= maxTypesPerObject)
                return;
            const auto local = SchemaOrg::localName(element.get_ref<const std::string&>());
            if (!local)
                return;
            std::string type = cutToCharacters(*local, maxNameLength);
            if (std::find(node.types.begin(), node.types.end(), type) == node.types.end())
                node.types.push_back(type);
            node.writtenTypes.push_back(std::move(type));
        };
        if (typeMember.is_array()) {
            for (const auto& element : typeMember)
                readType(element);
        } else {
            readType(typeMember);
        }
    }

    void readIdentifier(const Json& object, Node& node) {
        const Json* idMember = member(object, "@id");
        if (!idMember && node.isSchemaOrg)
            idMember = member(object, "id");
        if (!idMember || !idMember->is_string())
            return;
        const std::string_view trimmed =
            Text::trimWhitespaceAndNewlines(idMember->get_ref<const std::string&>());
        if (trimmed.empty())
            return;
        if (trimmed.starts_with("_:")) {
            // Blank nodes are local to their text.
            node.id = rootPath(node.path) + " " + cutToCharacters(trimmed, maxIDLength);
            return;
        }
        // Resolution is text work only: nothing is ever fetched.
        std::string resolved(trimmed);
        if (m_base) {
            if (const auto address = URL::parse(trimmed, *m_base))
                resolved = address->absoluteString();
        }
        node.id = cutToCharacters(resolved, maxIDLength);
    }

    std::vector<Value> readValues(const Json& value, const std::string& path,
                                  const std::string& property, Context context,
                                  std::int64_t depth) {
        if (!countValue() || depth >= maxDepth) {
            m_document.m_isPartial = true;
            return {};
        }
        if (value.is_array()) {
            std::vector<Value> values;
            std::size_t index = 0;
            for (const auto& element : value) {
                if (m_document.m_valueCount >= maxValues) {
                    m_document.m_isPartial = true;
                    break;
                }
                auto nested =
                    readValues(element, indexedPath(path, index), property, context, depth + 1);
                values.insert(values.end(), std::make_move_iterator(nested.begin()),
                              std::make_move_iterator(nested.end()));
                ++index;
            }
            return values;
        }
        if (value.is_object()) {
            for (std::string_view wrapperKey : {"@value", "@list", "@set"}) {
                if (const Json* wrapped = member(value, wrapperKey))
                    return readValues(*wrapped, path, property, context, depth + 1);
            }
            const Node* node = readObject(value, path, property, context, depth);
            if (node && (!node->properties.empty() || node->id || !node->types.empty()))
                return {Value(node)};
            return {};
        }
        if (value.is_null())
            return {};
        if (value.is_string()) {
            const std::string_view trimmed =
                Text::trimWhitespaceAndNewlines(value.get_ref<const std::string&>());
            if (trimmed.empty())
                return {};
            return {Value(cutToCharacters(trimmed, maxTextLength))};
        }
        return {Value(scalarText(value))};
    }

    StructuredDataDocument& m_document;
    std::optional<URL> m_base;
};

StructuredDataDocument::StructuredDataDocument(const std::vector<std::string>& jsonLD,
                                               const std::optional<std::string>& baseURL) {
    Reader reader(*this, baseURL ? URL::parse(*baseURL) : std::nullopt);
    std::uint64_t totalBytes = 0;
    std::size_t position = 0;
    for (const std::string& text : jsonLD) {
        ++position;
        totalBytes += text.size();
        if (totalBytes > static_cast<std::uint64_t>(maxJSONLDBytes)) {
            // The total only grows: every later text is passed over too.
            m_isPartial = true;
            break;
        }
        const auto parsed = parseUntrustedJSON(text);
        if (!parsed) {
            m_isPartial = true;
            continue;
        }
        reader.walk(*parsed, "jsonld#" + std::to_string(position), Context::none, 0);
    }

    std::unordered_map<std::string, Entity*> entitiesByID;
    for (Node& node : m_nodes) {
        Entity* entity = nullptr;
        if (node.id) {
            if (const auto found = entitiesByID.find(*node.id); found != entitiesByID.end())
                entity = found->second;
        }
        if (!entity) {
            entity = &m_entities.emplace_back();
            entity->path = node.path;
            entity->identity = m_entities.size() - 1;
            if (node.id)
                entitiesByID.emplace(*node.id, entity);
        }
        entity->merge(node);
        node.entity = entity;
    }
}

std::vector<std::string> StructuredDataDocument::allTypes() const {
    std::vector<std::string> names;
    for (const Node& node : m_nodes)
        names.insert(names.end(), node.types.begin(), node.types.end());
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

void StructuredDataDocument::breakCycles() {
    for (Entity& entity : m_entities)
        entity.properties.clear();
}

} // namespace vantorel
