#include <VantorelCore/StructuredData/SchemaOrg.h>

#include <algorithm>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace vantorel {
namespace {

struct TableShape {
    std::size_t entries = 0;
    std::size_t characters = 0;
};

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        pieces.push_back(text.substr(start, end - start));
        if (end == std::string_view::npos)
            return pieces;
        start = end + 1;
    }
}

// Counts the entries and checks the text form: single blanks, a line break
// exactly where a line would pass 140 characters, ascending byte order.
TableShape checkedShape(std::string_view table) {
    TableShape shape{0, table.size()};
    std::string_view previous;
    const auto lines = split(table, '\n');
    for (std::size_t line = 0; line < lines.size(); ++line) {
        EXPECT_LE(lines[line].size(), 140u);
        const auto entries = split(lines[line], ' ');
        if (line + 1 < lines.size()) {
            EXPECT_GT(lines[line].size() + 1 + split(lines[line + 1], ' ').front().size(), 140u);
        }
        for (std::string_view entry : entries) {
            EXPECT_FALSE(entry.empty());
            EXPECT_LT(previous, entry);
            previous = entry;
            ++shape.entries;
        }
    }
    return shape;
}

TEST(SchemaOrg, CompactTablesHaveTheReleaseSizes) {
    const auto types = checkedShape(SchemaOrg::typeTable());
    EXPECT_EQ(types.entries, 940u);
    EXPECT_EQ(types.characters, 26'550u);
    const auto members = checkedShape(SchemaOrg::enumerationMemberTable());
    EXPECT_EQ(members.entries, 546u);
    EXPECT_EQ(members.characters, 9'854u);
    const auto properties = checkedShape(SchemaOrg::propertyTable());
    EXPECT_EQ(properties.entries, 1'540u);
    EXPECT_EQ(properties.characters, 21'928u);

    EXPECT_EQ(SchemaOrg::supertypes().size(), 940u);
    EXPECT_EQ(SchemaOrg::enumerationMemberSet().size(), 546u);
    EXPECT_EQ(SchemaOrg::propertySet().size(), 1'540u);
    EXPECT_EQ(SchemaOrg::release, "30.1");
    EXPECT_EQ(SchemaOrg::releaseDate, "2026-09-16");
}

TEST(SchemaOrg, TypeHierarchyHasTheReleaseShape) {
    std::vector<std::string> roots;
    std::vector<std::string> threeParents;
    int twoParents = 0;
    for (const auto& [name, parents] : SchemaOrg::supertypes()) {
        if (parents.empty())
            roots.emplace_back(name);
        if (parents.size() == 2)
            ++twoParents;
        if (parents.size() == 3)
            threeParents.emplace_back(name);
        EXPECT_TRUE(std::is_sorted(parents.begin(), parents.end())) << name;
        for (std::string_view parent : parents)
            EXPECT_TRUE(SchemaOrg::supertypes().contains(parent)) << name << " names " << parent;
        EXPECT_FALSE(SchemaOrg::enumerationMemberSet().contains(name)) << name;
        EXPECT_FALSE(SchemaOrg::propertySet().contains(name)) << name;
    }
    std::sort(roots.begin(), roots.end());
    std::sort(threeParents.begin(), threeParents.end());
    EXPECT_EQ(roots, (std::vector<std::string>{"Boolean", "DataType", "Date", "DateTime", "Number",
                                               "Quantity", "Text", "Thing", "Time"}));
    EXPECT_EQ(twoParents, 44);
    EXPECT_EQ(threeParents,
              (std::vector<std::string>{"Dentist", "Hospital", "HowToSection", "HowToStep"}));
    EXPECT_TRUE(SchemaOrg::propertySet().contains("xpath"));
}

TEST(SchemaOrg, KnownTypesAndProperties) {
    struct Case {
        std::string_view name;
        bool type;
        bool property;
    };
    const Case cases[] = {
        {"Product", true, false},
        {"DayOfWeek", true, false},
        {"Monday", true, false}, // an enumeration member
        {"InStock", true, false},
        {"True", true, false},
        {"StupidType", true, false},
        {"product", false, false},
        {" Product", false, false},
        {"name", false, true},
        {"xPath", false, true},
        {"xpath", false, true},
        {"query-input", false, true},
        {"target-output", false, true},
        {"xPath-input", false, false},       // the extra name is not consulted after a suffix
        {"name-input-output", false, false}, // only one suffix is removed
        {"stupidProperty", false, true},
        {"variablesMeasured", false, true},
        {"", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SchemaOrg::isKnownType(c.name), c.type) << c.name;
        EXPECT_EQ(SchemaOrg::isKnownProperty(c.name), c.property) << c.name;
    }
}

TEST(SchemaOrg, CaseInsensitiveSuggestions) {
    EXPECT_EQ(SchemaOrg::typeNameMatchingCaseInsensitive("localbusiness"), "LocalBusiness");
    EXPECT_EQ(SchemaOrg::typeNameMatchingCaseInsensitive("3dmodel"), "3DModel");
    EXPECT_EQ(SchemaOrg::typeNameMatchingCaseInsensitive("monday"), std::nullopt);
    EXPECT_EQ(SchemaOrg::typeNameMatchingCaseInsensitive(" product"), std::nullopt);
    EXPECT_EQ(SchemaOrg::propertyNameMatchingCaseInsensitive("DATEPUBLISHED"), "datePublished");
    EXPECT_EQ(SchemaOrg::propertyNameMatchingCaseInsensitive("XPATH"), "xpath");
    EXPECT_EQ(SchemaOrg::propertyNameMatchingCaseInsensitive("Query-Input"), std::nullopt);
}

TEST(SchemaOrg, IsTypeWalksEveryAncestor) {
    struct Case {
        std::string_view type;
        SchemaOrg::TypeNameSet set;
        bool expected;
    };
    const Case cases[] = {
        {"Restaurant", {"LocalBusiness"}, true}, // through FoodEstablishment
        {"Hospital", {"CivicStructure"}, true},
        {"Hospital", {"MedicalOrganization"}, true},
        {"Dentist", {"Organization"}, true},
        {"Product", {"Product"}, true},
        {"Integer", {"Number"}, true},
        {"Integer", {"DataType"}, false}, // Number has no supertypes
        {"URL", {"Text"}, true},
        {"Duration", {"Quantity"}, true},
        {"Monday", {"DayOfWeek"}, false}, // members are not types
        {"Monday", {"Monday"}, true},
        {"Misspelt", {"Thing"}, false},
        {"Misspelt", {"Misspelt"}, true},
        {"Product", {}, false},
        {"VideoGame", {"SoftwareApplication"}, true},
        {"MobileApplication", {"SoftwareApplication", "Event"}, true},
        {"Person", {"Organization"}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SchemaOrg::isType(c.type, c.set), c.expected) << c.type;
}

TEST(SchemaOrg, LocalNames) {
    struct Case {
        std::string_view reference;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"schema:Product", "Product"},
        {"schema:", std::nullopt},
        {"https://schema.org/Product", "Product"},
        {"http://schema.org/Product", "Product"},
        {"HTTPS://WWW.Schema.ORG/Product", "Product"},
        {"http://www.schema.org/Product", "Product"},
        {"https://schema.org/", std::nullopt},
        {"  Offer \n", "Offer"},
        {"og:type", std::nullopt},
        {"https://example.com/Product", std::nullopt},
        {"http://purl.org/dc/terms/title", std::nullopt},
        {"schema:a/b", "a/b"}, // nothing after the prefix is examined
        {"Schema:Product", std::nullopt},
        {"   ", std::nullopt},
        {"", std::nullopt},
        {"product", "product"}, // no case is changed
    };
    for (const Case& c : cases)
        EXPECT_EQ(SchemaOrg::localName(c.reference), c.expected) << c.reference;
}

TEST(SchemaOrg, TablesAreBuiltOnceUnderConcurrentFirstUse) {
    std::vector<std::thread> threads;
    std::vector<int> answers(8, 0);
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&answers, i] {
            answers[i] = SchemaOrg::isType("Restaurant", {"Organization"}) +
                         SchemaOrg::propertyNameMatchingCaseInsensitive("NAME").has_value() +
                         SchemaOrg::typeNameMatchingCaseInsensitive("THING").has_value();
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(answers, std::vector<int>(8, 3));
}

} // namespace
} // namespace vantorel
