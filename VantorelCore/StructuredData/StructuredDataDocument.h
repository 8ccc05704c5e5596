#pragma once

// The JSON-LD of one page read into a small graph: a node for every JSON
// object, merged into one entity per distinct "@id" (and one per node without
// an id). A partial JSON-LD processor: only schema.org names are kept,
// "@value", "@list" and "@set" are transparent, "@graph" and "@included" are
// flattened, contexts are never expanded and no address is ever fetched.
//
// The input comes from audited sites, so every step is bounded: a byte
// budget, node, value and depth limits, and length cuts. Problems never fail
// the reading; they show as isPartial().
//
// The document owns all nodes and entities; the references between them are
// plain pointers into that storage, so there is no ownership cycle. Entities
// cache type answers while they are queried: one document is used by one
// thread at a time.

#include <VantorelCore/StructuredData/SchemaOrg.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <variant>
#include <vector>

namespace vantorel {

class StructuredDataDocument {
public:
    struct Node;
    struct Entity;

    // A nested object or a literal (text).
    using Value = std::variant<const Node*, std::string>;
    using PropertyMap = std::map<std::string, std::vector<Value>, std::less<>>;

    static constexpr std::int64_t maxNodes = 5000;
    static constexpr std::int64_t maxDepth = 24; // depths 0 to 23 are read
    static constexpr std::int64_t maxJSONLDBytes = 1'048'576;
    static constexpr std::int64_t maxValues = 50'000;
    static constexpr std::int64_t maxNameLength = 100;
    static constexpr std::int64_t maxTypesPerObject = 20;
    static constexpr std::int64_t maxPathLength = 300;
    // A character may carry any number of combining marks, and every nested
    // node copies its parent's path: paths are held to this many bytes too.
    static constexpr std::int64_t maxPathBytes = 4096;
    static constexpr std::int64_t maxIDLength = 2048;
    static constexpr std::int64_t maxTextLength = 200;

    struct Node {
        Node(std::string path, bool isSchemaOrg, std::optional<std::string> property);

        std::string path; // such as jsonld#1.@graph[0].offers
        std::vector<std::string> types;
        bool isSchemaOrg = false;
        // The member whose value this object is; "@reverse" under "@reverse";
        // absent at the top of a text, in a top-level array or in a graph.
        std::optional<std::string> property;
        std::optional<std::string> id;
        PropertyMap properties;
        std::vector<std::string> propertyNames; // in reading order, duplicates kept
        std::vector<std::string> writtenTypes;  // as written, duplicates kept
        const Entity* entity = nullptr;

        bool isReference() const { return id.has_value() && properties.empty(); }
        bool isTopLevel() const { return !property.has_value(); }
    };

    struct Entity {
        std::vector<std::string> types;
        PropertyMap properties;
        bool isSchemaOrg = true;
        bool isUnresolved = true;
        std::string path;
        std::unordered_set<std::string> seenTypes;
        // Answers of isType(anyOf:), keyed by the whole set asked for.
        mutable std::map<SchemaOrg::TypeNameSet, bool> isTypeAnswers;
        mutable std::int64_t typeWalks = 0;
        // Position in the document's entities: the entity's identity.
        std::size_t identity = 0;

        bool hasProperty(std::string_view name) const;
        // The entities of the property's node values, each once, in value order.
        std::vector<const Entity*> linkedEntities(std::string_view name) const;
        // One of the types is, or descends from, a name in the set.
        bool isType(const SchemaOrg::TypeNameSet& anyOf) const;
        // The exact name is among the types (no hierarchy).
        bool declaresType(std::string_view name) const;

    private:
        friend class StructuredDataDocument;
        void merge(const Node& node);
    };

    // Never fails. Without a base (or with one that does not parse) "@id"
    // values stand as written.
    explicit StructuredDataDocument(const std::vector<std::string>& jsonLD,
                                    const std::optional<std::string>& baseURL = std::nullopt);

    StructuredDataDocument(StructuredDataDocument&&) = default;
    StructuredDataDocument& operator=(StructuredDataDocument&&) = default;
    StructuredDataDocument(const StructuredDataDocument&) = delete;
    StructuredDataDocument& operator=(const StructuredDataDocument&) = delete;

    // Builds the document, hands it to `body` and returns body's result; the
    // entities' properties are emptied afterwards, also when body throws.
    template <typename Body>
    static decltype(auto) withDocument(const std::vector<std::string>& jsonLD,
                                       const std::optional<std::string>& baseURL, Body&& body) {
        StructuredDataDocument document(jsonLD, baseURL);
        struct CycleBreaker {
            StructuredDataDocument& document;
            ~CycleBreaker() { document.breakCycles(); }
        } breaker{document};
        return body(static_cast<const StructuredDataDocument&>(document));
    }

    // Every object read, in document order (an object before those nested in it).
    const std::deque<Node>& nodes() const { return m_nodes; }
    // One per distinct "@id" and one per node without an id, in the order of
    // their first node.
    const std::deque<Entity>& entities() const { return m_entities; }
    bool isPartial() const { return m_isPartial; }
    bool usesReverse() const { return m_usesReverse; }
    std::int64_t valueCount() const { return m_valueCount; }

    // The type names of all nodes (schema.org or not), each once, sorted.
    std::vector<std::string> allTypes() const;

    // Empties every entity's properties at the end of the document's use; the
    // nodes keep their values. Kept for callers that end a document's use
    // explicitly: ownership here has no cycle to cut.
    void breakCycles();

private:
    class Reader;
    friend class Reader;

    std::deque<Node> m_nodes;
    std::deque<Entity> m_entities;
    bool m_isPartial = false;
    bool m_usesReverse = false;
    std::int64_t m_valueCount = 0;
};

} // namespace vantorel
