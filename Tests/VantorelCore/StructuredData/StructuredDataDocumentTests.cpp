#include <VantorelCore/StructuredData/StructuredDataDocument.h>

#include <gtest/gtest.h>
#include <stdexcept>

namespace vantorel {
namespace {

using Document = StructuredDataDocument;
using Node = Document::Node;
using Entity = Document::Entity;

constexpr std::string_view schemaContext = R"("@context": "https://schema.org")";

std::string schemaObject(std::string_view members) {
    return "{" + std::string(schemaContext) + ", " + std::string(members) + "}";
}

const Node* nodeAt(const Document& document, std::string_view path) {
    for (const Node& node : document.nodes()) {
        if (node.path == path)
            return &node;
    }
    return nullptr;
}

std::vector<std::string> paths(const Document& document) {
    std::vector<std::string> result;
    for (const Node& node : document.nodes())
        result.push_back(node.path);
    return result;
}

std::vector<std::string> scalars(const Node& node, std::string_view property) {
    std::vector<std::string> result;
    const auto found = node.properties.find(property);
    if (found == node.properties.end())
        return result;
    for (const auto& value : found->second) {
        if (const auto* text = std::get_if<std::string>(&value))
            result.push_back(*text);
    }
    return result;
}

TEST(StructuredDataDocument, EmptyInput) {
    const Document document({});
    EXPECT_TRUE(document.nodes().empty());
    EXPECT_TRUE(document.entities().empty());
    EXPECT_FALSE(document.isPartial());
    EXPECT_FALSE(document.usesReverse());
    EXPECT_EQ(document.valueCount(), 0);
}

TEST(StructuredDataDocument, ByteBudgetSkipsTheTextThatPassesItAndEveryLaterOne) {
    // A JSON string of 600,000 bytes parses and yields no node.
    const std::string big = "\"" + std::string(599'998, 'a') + "\"";
    const std::string object = schemaObject(R"("@type": "Thing")");
    const Document document({big, big, object});
    EXPECT_TRUE(document.isPartial());
    EXPECT_TRUE(document.nodes().empty());

    // Exactly at the budget is still read.
    const std::string filler(Document::maxJSONLDBytes - object.size() - 2, ' ');
    const Document exact({"\"" + filler + "\"", object});
    EXPECT_FALSE(exact.isPartial());
    EXPECT_EQ(paths(exact), std::vector<std::string>{"jsonld#2"});
}

TEST(StructuredDataDocument, BadTextsMakeThePartialDocumentAndKeepPositions) {
    const std::string product = schemaObject(R"("@type": "Product", "name": "Lamp")");
    const std::string deep = std::string(100'000, '[') + std::string(100'000, ']');
    const std::string invalidUTF8 = schemaObject("\"name\": \"caf\xC3\"");
    struct Case {
        const char* label;
        std::string bad;
    };
    const Case cases[] = {
        {"not JSON", "{\"@type\": "},         {"number out of range", "1e400"},
        {"array nested 100000 deep", deep},   {"invalid UTF-8", invalidUTF8},
        {"trailing garbage", product + " x"},
    };
    for (const Case& c : cases) {
        const Document document({product, c.bad, product});
        EXPECT_TRUE(document.isPartial()) << c.label;
        EXPECT_EQ(paths(document), (std::vector<std::string>{"jsonld#1", "jsonld#3"})) << c.label;
    }
}

TEST(StructuredDataDocument, ScalarTopLevelsAreIgnored) {
    const Document document({"\"just text\"", "42", "null", "true"});
    EXPECT_TRUE(document.nodes().empty());
    EXPECT_FALSE(document.isPartial());
}

TEST(StructuredDataDocument, TopLevelArrayElementsHaveNoProperty) {
    const Document document({"[" + schemaObject(R"("@type": "Product")") + ", " +
                             schemaObject(R"("@type": "Offer")") + "]"});
    ASSERT_EQ(paths(document), (std::vector<std::string>{"jsonld#1[0]", "jsonld#1[1]"}));
    EXPECT_TRUE(document.nodes()[0].isTopLevel());
    EXPECT_TRUE(document.nodes()[1].isTopLevel());
    EXPECT_EQ(document.valueCount(), 4); // two array elements, two objects
}

TEST(StructuredDataDocument, TypeNames) {
    const Document document({R"({"@context": "https://schema.org/docs/jsonldcontext.json",
        "@type": ["schema:Product", "https://schema.org/Offer", "og:product",
                  "http://example.com/vocab/Thing", "Product", 7]})"});
    ASSERT_EQ(document.nodes().size(), 1u);
    const Node& node = document.nodes()[0];
    EXPECT_TRUE(node.isSchemaOrg);
    EXPECT_EQ(node.types, (std::vector<std::string>{"Product", "Offer"}));
    EXPECT_EQ(node.writtenTypes, (std::vector<std::string>{"Product", "Offer", "Product"}));

    std::string many = "[";
    for (int i = 0; i < 25; ++i)
        many += (i ? ", \"T" : "\"T") + std::to_string(i) + "\"";
    many += "]";
    const Document manyTypes({schemaObject("\"@type\": " + many)});
    EXPECT_EQ(manyTypes.nodes()[0].writtenTypes.size(), 20u);
    EXPECT_EQ(manyTypes.nodes()[0].writtenTypes.back(), "T19");

    const Document longName({schemaObject("\"@type\": \"" + std::string(150, 'X') + "\"")});
    EXPECT_EQ(longName.nodes()[0].types[0], std::string(100, 'X'));
}

TEST(StructuredDataDocument, TypeAndIdWithoutSchemaContextAreOrdinaryProperties) {
    const Document plain({R"({"type": "Product", "id": "p1", "name": "Lamp"})"});
    const Node& node = plain.nodes()[0];
    EXPECT_FALSE(node.isSchemaOrg);
    EXPECT_TRUE(node.types.empty());
    EXPECT_FALSE(node.id);
    EXPECT_EQ(scalars(node, "type"), std::vector<std::string>{"Product"});
    EXPECT_EQ(scalars(node, "id"), std::vector<std::string>{"p1"});

    const Document schema({schemaObject(R"("type": "Product", "id": "p1", "name": "Lamp")")});
    const Node& schemaNode = schema.nodes()[0];
    EXPECT_EQ(schemaNode.types, std::vector<std::string>{"Product"});
    EXPECT_EQ(schemaNode.id, "p1");
    EXPECT_FALSE(schemaNode.properties.contains("type"));
    EXPECT_FALSE(schemaNode.properties.contains("id"));

    const Document both({schemaObject(R"("@type": "Offer", "type": "Product")")});
    EXPECT_EQ(both.nodes()[0].types, std::vector<std::string>{"Offer"});
    EXPECT_FALSE(both.nodes()[0].properties.contains("type"));
}

TEST(StructuredDataDocument, SchemaOrgContexts) {
    struct Case {
        const char* context;
        bool schemaOrg;
    };
    const Case cases[] = {
        {R"("https://schema.org")", true},
        {R"("http://www.schema.org/")", true},
        {R"(" https://schema.org/docs/jsonldcontext.jsonld ")", true},
        {R"("https://schema.org/docs/other.json")", false},
        {R"("https://example.com/")", false},
        {R"(["https://schema.org", {"@language": "en"}])", true},
        {R"({"@language": "en"})", false},
        {R"({"@vocab": "https://schema.org/"})", true},
        {R"({"@vocab": "https://schema.org/", "@base": "https://example.com/"})", false},
        {R"({"@vocab": "https://schema.org/", "dc": "http://purl.org/dc/terms/"})", true},
        {R"({"@vocab": "https://schema.org/", "name": "http://purl.org/dc/terms/"})", false},
        {R"({"@vocab": "https://schema.org/", "Product": "http://example.com/v#"})", false},
        {R"({"@vocab": "https://schema.org/", "dc": "dc-terms"})", false},
        {R"({"schema": "https://schema.org/"})", false}, // a prefix alone names nothing
        {R"(["https://schema.org", {"schema": "https://example.com/"}])", false},
        {R"([])", false},
        {R"(["https://schema.org", 5])", false},
        {R"(null)", false},
    };
    for (const Case& c : cases) {
        const Document document(
            {std::string(R"({"@context": )") + c.context + R"(, "@type": "Thing"})"});
        ASSERT_EQ(document.nodes().size(), 1u) << c.context;
        EXPECT_EQ(document.nodes()[0].isSchemaOrg, c.schemaOrg) << c.context;
    }
}

TEST(StructuredDataDocument, AnotherContextBelowEndsSchemaOrgForGood) {
    const Document document({schemaObject(R"("@type": "Product",
        "review": {"@context": "https://example.com/", "@type": "Review",
                   "author": {"@context": "https://schema.org", "@type": "Person", "name": "A"}})")});
    ASSERT_EQ(document.nodes().size(), 3u);
    EXPECT_TRUE(document.nodes()[0].isSchemaOrg);
    EXPECT_FALSE(document.nodes()[1].isSchemaOrg);
    EXPECT_FALSE(document.nodes()[2].isSchemaOrg);
    EXPECT_EQ(document.nodes()[2].path, "jsonld#1.review.author");
}

TEST(StructuredDataDocument, GraphWrappersAndGraphsOfNodes) {
    const Document document({R"({"@context": "https://schema.org", "@graph": [
        {"@type": "Organization", "name": "Acme"},
        {"@type": "WebSite", "name": "Acme", "publisher": {"@type": "Person", "name": "B"}}]})",
                             schemaObject(R"("@type": "Product", "name": "Lamp",
                                  "@graph": [{"@type": "Offer", "price": "1"}])")});
    EXPECT_EQ(paths(document), (std::vector<std::string>{"jsonld#1.@graph[0]", "jsonld#1.@graph[1]",
                                                         "jsonld#1.@graph[1].publisher", "jsonld#2",
                                                         "jsonld#2.@graph[0]"}));
    const Node& organization = document.nodes()[0];
    EXPECT_TRUE(organization.isSchemaOrg); // inherited from the wrapper
    EXPECT_TRUE(organization.isTopLevel());
    EXPECT_EQ(document.nodes()[2].property, "publisher");
    EXPECT_TRUE(document.nodes()[4].isTopLevel());
}

TEST(StructuredDataDocument, NestedValues) {
    const Document document({schemaObject(R"("@type": "Product",
        "name": "  Lamp  ",
        "schema:name": "Desk lamp",
        "sku": 12,
        "weight": 1.5,
        "isFamilyFriendly": true,
        "hasAdultConsideration": false,
        "color": null,
        "material": "   ",
        "offers": [{"@type": "Offer", "price": {"@value": " 12 ", "@type": "Number"}},
                   [{"@type": "Offer", "price": "13"}]],
        "keywords": {"@list": ["a", "b"]},
        "award": {"@set": ["c"]},
        "slogan": {"@value": null},
        "brand": {},
        "description": ")" + std::string(250, 'd') +
                                          R"(")")});
    const Node& product = document.nodes()[0];
    EXPECT_EQ(scalars(product, "name"), (std::vector<std::string>{"Lamp", "Desk lamp"}));
    EXPECT_EQ(scalars(product, "sku"), std::vector<std::string>{"12"});
    EXPECT_EQ(scalars(product, "weight"), std::vector<std::string>{"1.5"});
    EXPECT_EQ(scalars(product, "isFamilyFriendly"), std::vector<std::string>{"1"});
    EXPECT_EQ(scalars(product, "hasAdultConsideration"), std::vector<std::string>{"0"});
    EXPECT_EQ(scalars(product, "keywords"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(scalars(product, "award"), std::vector<std::string>{"c"});
    EXPECT_EQ(scalars(product, "description"), std::vector<std::string>{std::string(200, 'd')});
    for (const char* absent : {"color", "material", "slogan", "brand"}) {
        EXPECT_FALSE(product.properties.contains(absent)) << absent;
        EXPECT_NE(std::find(product.propertyNames.begin(), product.propertyNames.end(), absent),
                  product.propertyNames.end())
            << absent;
    }
    // The empty object is a node with its own entity, but no value.
    const Node* brand = nodeAt(document, "jsonld#1.brand");
    ASSERT_NE(brand, nullptr);
    ASSERT_NE(brand->entity, nullptr);

    ASSERT_EQ(product.properties.at("offers").size(), 2u);
    const Node* second = std::get<const Node*>(product.properties.at("offers")[1]);
    EXPECT_EQ(second->path, "jsonld#1.offers[1][0]");
    EXPECT_EQ(second->property, "offers");
    EXPECT_EQ(scalars(*nodeAt(document, "jsonld#1.offers[0]"), "price"),
              std::vector<std::string>{"12"});
}

TEST(StructuredDataDocument, IdentifiersAndMerging) {
    const Document document(
        {schemaObject(R"("@type": "Article", "@id": "#article",
            "author": {"@id": "https://example.com/#me"},
            "publisher": {"@id": "_:org"})"),
         schemaObject(R"("@type": "Person", "@id": "https://example.com/#me", "name": "Ann")"),
         schemaObject(R"("@type": "Organization", "@id": "_:org", "name": "Acme")"),
         schemaObject(R"("@type": "WebPage", "@id": "#article", "mainEntity": {"@id": "#never"})")},
        std::string("https://example.com/blog/post?x=1"));

    const Node* reference = nodeAt(document, "jsonld#1.author");
    ASSERT_NE(reference, nullptr);
    EXPECT_TRUE(reference->isReference());
    const Entity* person = reference->entity;
    EXPECT_FALSE(person->isUnresolved);
    EXPECT_EQ(person->path, "jsonld#2");
    EXPECT_EQ(person->types, std::vector<std::string>{"Person"});

    // A fragment resolves against the page; the same id in two texts is one entity.
    const Entity* article = document.nodes()[0].entity;
    EXPECT_EQ(document.nodes()[0].id, "https://example.com/blog/post?x=1#article");
    EXPECT_EQ(nodeAt(document, "jsonld#4")->entity, article);
    EXPECT_EQ(article->types, (std::vector<std::string>{"Article", "WebPage"}));
    EXPECT_EQ(article->path, "jsonld#1");

    // Blank nodes are local to their text.
    const Node* blank = nodeAt(document, "jsonld#1.publisher");
    EXPECT_EQ(blank->id, "jsonld#1 _:org");
    EXPECT_EQ(nodeAt(document, "jsonld#3")->id, "jsonld#3 _:org");
    EXPECT_NE(blank->entity, nodeAt(document, "jsonld#3")->entity);
    EXPECT_TRUE(blank->entity->isUnresolved);

    // Only ever referenced: unresolved, with the reference's path.
    const Node* never = nodeAt(document, "jsonld#4.mainEntity");
    EXPECT_TRUE(never->entity->isUnresolved);
    EXPECT_EQ(never->entity->path, "jsonld#4.mainEntity");

    EXPECT_EQ(article->linkedEntities("author"), std::vector<const Entity*>{person});
    EXPECT_TRUE(article->linkedEntities("missing").empty());
}

TEST(StructuredDataDocument, IdentifiersWithoutABaseStandAsWritten) {
    const Document document({schemaObject(R"("@type": "Thing", "@id": "  #a b ")"),
                             schemaObject(R"("@type": "Thing", "@id": "")"),
                             schemaObject(R"("@type": "Thing", "@id": 5)")});
    EXPECT_EQ(document.nodes()[0].id, "#a b");
    EXPECT_FALSE(document.nodes()[1].id);
    EXPECT_FALSE(document.nodes()[2].id);
    EXPECT_EQ(document.entities().size(), 3u);

    const Document badBase({schemaObject(R"("@type": "Thing", "@id": "#a")")},
                           std::string("not a base"));
    EXPECT_EQ(badBase.nodes()[0].id, "#a");
}

TEST(StructuredDataDocument, ReferenceWithTypeAddsTypesWithoutResolving) {
    const Document document({schemaObject(R"("@type": "Event",
        "location": {"@id": "#venue", "@type": "Place"})")});
    const Entity* venue = nodeAt(document, "jsonld#1.location")->entity;
    EXPECT_TRUE(venue->isUnresolved);
    EXPECT_EQ(venue->types, std::vector<std::string>{"Place"});
}

TEST(StructuredDataDocument, CyclesOfReferencesAreHarmless) {
    const Document document({R"({"@context": "https://schema.org", "@graph": [
        {"@id": "#a", "@type": "Person", "knows": {"@id": "#b"}},
        {"@id": "#b", "@type": "Person", "knows": {"@id": "#a"}},
        {"@id": "#c", "@type": "Person", "knows": {"@id": "#c"}}]})"});
    ASSERT_EQ(document.entities().size(), 3u);
    const Entity& a = document.entities()[0];
    const Entity& b = document.entities()[1];
    const Entity& c = document.entities()[2];
    EXPECT_EQ(a.linkedEntities("knows"), std::vector<const Entity*>{&b});
    EXPECT_EQ(b.linkedEntities("knows"), std::vector<const Entity*>{&a});
    EXPECT_EQ(c.linkedEntities("knows"), std::vector<const Entity*>{&c});
}

TEST(StructuredDataDocument, ReverseProperties) {
    const Document document({schemaObject(R"("@type": "Person", "name": "Ann",
        "@reverse": {"author": {"@type": "Book", "name": "B"}})")});
    EXPECT_TRUE(document.usesReverse());
    const Node& person = document.nodes()[0];
    EXPECT_NE(std::find(person.propertyNames.begin(), person.propertyNames.end(), "author"),
              person.propertyNames.end());
    EXPECT_FALSE(person.properties.contains("author"));
    const Node* book = nodeAt(document, "jsonld#1.@reverse.author");
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->property, "@reverse");

    const Document ignored({schemaObject(R"("@type": "Person", "@reverse": "author")")});
    EXPECT_FALSE(ignored.usesReverse());
}

TEST(StructuredDataDocument, NodeLimit) {
    std::string graph = R"({"@context": "https://schema.org", "@graph": [)";
    for (int i = 0; i < 5001; ++i)
        graph += (i ? ",{}" : "{}");
    graph += "]}";
    const Document document({graph});
    EXPECT_EQ(document.nodes().size(), 5000u);
    EXPECT_TRUE(document.isPartial());
}

TEST(StructuredDataDocument, ValueLimit) {
    std::string values = "[";
    for (int i = 0; i < 60'000; ++i)
        values += (i ? ",\"v\"" : "\"v\"");
    values += "]";
    const Document document({schemaObject("\"@type\": \"Thing\", \"keywords\": " + values)});
    EXPECT_TRUE(document.isPartial());
    EXPECT_LE(document.valueCount(), Document::maxValues + 1);
    EXPECT_GT(document.nodes()[0].properties.at("keywords").size(), 49'000u);
}

TEST(StructuredDataDocument, DepthLimit) {
    // Each object is the value of a property of the one before: the object at
    // depth 23 is read, the one at depth 24 is not.
    auto chain = [](int objects) {
        std::string text = R"({"@context": "https://schema.org", "@type": "Thing")";
        for (int i = 1; i < objects; ++i)
            text += R"(, "subjectOf": {"@type": "Thing")";
        return text + std::string(static_cast<std::size_t>(objects), '}');
    };
    const Document within(std::vector<std::string>{chain(24)});
    EXPECT_FALSE(within.isPartial());
    EXPECT_EQ(within.nodes().size(), 24u);

    const Document beyond(std::vector<std::string>{chain(25)});
    EXPECT_TRUE(beyond.isPartial());
    EXPECT_EQ(beyond.nodes().size(), 24u);

    // Nesting far beyond the reading depth, but within the parser's.
    const std::string deepArrays = std::string(400, '[') + std::string(400, ']');
    const Document arrays({deepArrays});
    EXPECT_TRUE(arrays.isPartial());
}

TEST(StructuredDataDocument, LongTextsAreCutOnCharacterBoundaries) {
    // 150 characters of two scalars (three bytes) each: over 200 bytes, but no cut.
    std::string name;
    for (int i = 0; i < 150; ++i)
        name += "e\u0301";
    const std::string p(150, 'p');
    const std::string q(100, 'q');
    const std::string r(100, 'r');
    const Document document(
        {schemaObject("\"@type\": \"Thing\", \"@id\": \"_:" + std::string(3000, 'i') +
                      "\", \"name\": \"" + name + "\", \"" + p + "\": {\"@type\": \"Thing\", \"" +
                      q + "\": {\"@type\": \"Thing\", \"" + r + "\": {\"@type\": \"Thing\"}}}")});
    const Node& node = document.nodes()[0];
    EXPECT_EQ(scalars(node, "name"), std::vector<std::string>{name});
    EXPECT_EQ(*node.id, "jsonld#1 _:" + std::string(2046, 'i'));
    EXPECT_EQ(node.propertyNames.back(), std::string(100, 'p'));
    ASSERT_EQ(document.nodes().size(), 4u);
    EXPECT_EQ(document.nodes()[1].path, "jsonld#1." + std::string(100, 'p'));
    const std::string full = "jsonld#1." + std::string(100, 'p') + "." + q + "." + r;
    EXPECT_EQ(document.nodes()[3].path, full.substr(0, 300));
}

TEST(StructuredDataDocument, PathsStaySmallWhenOneCharacterIsHuge) {
    // One character of 100,000 bytes (a letter and its combining marks) as a
    // member name: every nested node would otherwise copy it into its path.
    std::string name = "a";
    for (int i = 0; i < 50'000; ++i)
        name += "\u0301";
    std::string values = "[";
    for (int i = 0; i < 200; ++i)
        values += i ? R"(,{"@type": "Thing"})" : R"({"@type": "Thing"})";
    values += "]";
    const Document document(
        {schemaObject("\"@type\": \"Thing\", \"" + name +
                      "\": {\"@type\": \"Thing\", \"member\": " + values + "}")});
    ASSERT_EQ(document.nodes().size(), 202u);
    for (const Node& node : document.nodes()) {
        EXPECT_LE(node.path.size(), static_cast<std::size_t>(Document::maxPathBytes)) << node.path;
        EXPECT_TRUE(node.path.starts_with("jsonld#1"));
    }
    for (const Entity& entity : document.entities())
        EXPECT_LE(entity.path.size(), static_cast<std::size_t>(Document::maxPathBytes));
    EXPECT_EQ(document.nodes()[2].path, "jsonld#1..member[0]");
}

TEST(StructuredDataDocument, IsTypeAnswersAreCachedPerSet) {
    const Document document({schemaObject(R"("@type": ["Restaurant", "Product"])")});
    const Entity& entity = document.entities()[0];
    EXPECT_TRUE(entity.isType({"LocalBusiness"}));
    EXPECT_TRUE(entity.isType({"LocalBusiness"}));
    EXPECT_EQ(entity.typeWalks, 1);
    EXPECT_FALSE(entity.isType({"Person"}));
    EXPECT_EQ(entity.typeWalks, 2);
    EXPECT_TRUE(entity.declaresType("Product"));
    EXPECT_FALSE(entity.declaresType("LocalBusiness"));
}

TEST(StructuredDataDocument, AllTypesAreSortedAndDistinct) {
    const Document document({schemaObject(R"("@type": ["Product", "Book"],
        "offers": {"@type": "Offer"})"),
                             R"({"@type": "Zebra", "sub": {"@type": "Product"}})"});
    EXPECT_EQ(document.allTypes(), (std::vector<std::string>{"Book", "Offer", "Product", "Zebra"}));
}

TEST(StructuredDataDocument, BreakCyclesEmptiesEntitiesButNotNodes) {
    Document document({schemaObject(R"("@type": "Product", "name": "Lamp",
        "offers": {"@type": "Offer", "price": "1"})")});
    document.breakCycles();
    for (const Entity& entity : document.entities()) {
        EXPECT_FALSE(entity.hasProperty("name"));
        EXPECT_TRUE(entity.linkedEntities("offers").empty());
    }
    EXPECT_EQ(scalars(document.nodes()[0], "name"), std::vector<std::string>{"Lamp"});
}

TEST(StructuredDataDocument, WithDocumentPassesResultsAndFailuresOn) {
    const std::vector<std::string> jsonLD{schemaObject(R"("@type": "Product", "name": "Lamp")")};
    const bool had = Document::withDocument(jsonLD, std::nullopt, [](const Document& document) {
        return document.entities()[0].hasProperty("name");
    });
    EXPECT_TRUE(had);
    EXPECT_THROW(Document::withDocument(
                     jsonLD, std::nullopt,
                     [](const Document&) -> int { throw std::runtime_error("body failed"); }),
                 std::runtime_error);
}

TEST(StructuredDataDocument, MovingKeepsTheGraphIntact) {
    Document original({schemaObject(R"("@type": "Product", "offers": {"@type": "Offer"})")});
    const Document moved(std::move(original));
    const Entity& product = moved.entities()[0];
    ASSERT_EQ(product.linkedEntities("offers").size(), 1u);
    EXPECT_EQ(product.linkedEntities("offers")[0], &moved.entities()[1]);
}

} // namespace
} // namespace vantorel
