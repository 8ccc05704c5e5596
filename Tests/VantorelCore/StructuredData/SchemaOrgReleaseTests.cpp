// The compiled-in vocabulary against the release it was transcribed from:
// the types and properties files of schema.org 30.1 ("current" layer), kept
// as fixtures beside their licence (Fixtures/schemaorg-LICENSE.txt), cut down
// to the columns read here, each list holding its schema.org names only (the
// labels, descriptions and outside vocabularies are left out).

#include <Tests/Support/SourcePaths.h>
#include <VantorelCore/StructuredData/SchemaOrg.h>

#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel {
namespace {

using Row = std::map<std::string, std::string>;

// RFC 4180: fields separated by commas, quoted fields may hold commas, line
// breaks and doubled quotes. The first record names the columns.
std::vector<Row> readCSV(const std::string& fixture) {
    const std::string text = testing::readFile(
        testing::sourceDirectory() / "Tests/VantorelCore/StructuredData/Fixtures" / fixture);
    std::vector<std::vector<std::string>> records(1);
    std::string field;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"')
                field += text[++i];
            else if (c == '"')
                quoted = false;
            else
                field += c;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            records.back().push_back(std::move(field));
            field.clear();
        } else if (c == '\n' || c == '\r') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            records.back().push_back(std::move(field));
            field.clear();
            records.emplace_back();
        } else {
            field += c;
        }
    }
    if (!field.empty() || !records.back().empty())
        records.back().push_back(std::move(field));
    std::vector<Row> rows;
    for (std::size_t r = 1; r < records.size(); ++r) {
        if (records[r].size() != records[0].size())
            continue; // the empty record after the last line break
        Row row;
        for (std::size_t c = 0; c < records[0].size(); ++c)
            row[records[0][c]] = records[r][c];
        rows.push_back(std::move(row));
    }
    return rows;
}

// The schema.org names of a list of addresses ("https://schema.org/A, ...");
// other vocabularies' addresses are dropped.
std::set<std::string> schemaNames(std::string_view list) {
    constexpr std::string_view prefix = "https://schema.org/";
    std::set<std::string> names;
    std::size_t start = 0;
    while (start < list.size()) {
        std::size_t end = list.find(',', start);
        if (end == std::string_view::npos)
            end = list.size();
        std::string_view item = list.substr(start, end - start);
        while (!item.empty() && item.front() == ' ')
            item.remove_prefix(1);
        while (!item.empty() && item.back() == ' ')
            item.remove_suffix(1);
        if (item.starts_with(prefix))
            names.emplace(item.substr(prefix.size()));
        start = end + 1;
    }
    return names;
}

struct Release {
    std::map<std::string, std::set<std::string>> supertypes;
    std::set<std::string> enumerationMembers;
    std::set<std::string> properties;
};

// Enumeration members are the rows with an enumeration type, and True and
// False; every other row is a type with the schema.org names of its
// subTypeOf. A name the release lists only as another row's subtype or
// property counts too (the release's test terms).
Release readRelease() {
    Release release;
    const auto types = readCSV("schemaorg-current-https-types.csv");
    std::set<std::string> listedSubtypes;
    for (const auto& row : types) {
        const std::string name = *schemaNames(row.at("id")).begin();
        if (!row.at("enumerationtype").empty() || name == "True" || name == "False")
            release.enumerationMembers.insert(name);
        else
            release.supertypes[name] = schemaNames(row.at("subTypeOf"));
        for (const auto& property : schemaNames(row.at("properties")))
            release.properties.insert(property);
    }
    for (const auto& row : types) {
        const std::string name = *schemaNames(row.at("id")).begin();
        for (const auto& subtype : schemaNames(row.at("subTypes"))) {
            if (!release.supertypes.contains(subtype) &&
                !release.enumerationMembers.contains(subtype))
                release.supertypes[subtype] = {name};
        }
    }
    for (const auto& row : readCSV("schemaorg-current-https-properties.csv"))
        release.properties.insert(*schemaNames(row.at("id")).begin());
    return release;
}

template <typename Names>
std::set<std::string> sortedNames(const Names& names) {
    return {names.begin(), names.end()};
}

TEST(SchemaOrgRelease, TablesMatchTheReleaseFiles) {
    const Release release = readRelease();

    std::map<std::string, std::set<std::string>> compiled;
    for (const auto& [type, parents] : SchemaOrg::supertypes())
        compiled[std::string(type)] = sortedNames(parents);
    EXPECT_EQ(compiled, release.supertypes);
    EXPECT_EQ(sortedNames(SchemaOrg::enumerationMemberSet()), release.enumerationMembers);
    EXPECT_EQ(sortedNames(SchemaOrg::propertySet()), release.properties);
}

} // namespace
} // namespace vantorel
