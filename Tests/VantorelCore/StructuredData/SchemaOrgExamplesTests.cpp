// Robustness over real markup: every JSON-LD example of the schema.org
// examples file (release 30.0, Apache License 2.0, see
// Fixtures/schemaorg-LICENSE.txt) reads without a crash, and the checks run on
// each document. The fixture keeps each example's pre-markup and JSON; the
// microdata and RDFa forms, which nothing here reads, are left empty, and a
// few words of the examples' prose are reworded.

#include <Tests/Support/SourcePaths.h>
#include <VantorelCore/StructuredData/RetiredTypesAndInvalidValues.h>
#include <VantorelCore/StructuredData/RichResultRequirements.h>
#include <VantorelCore/StructuredData/SchemaOrg.h>
#include <VantorelCore/StructuredData/SelfServingReviews.h>
#include <VantorelCore/StructuredData/StructuredDataDocument.h>
#include <VantorelCore/StructuredData/StructuredDataVisibility.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

struct Example {
    std::string label;
    std::vector<std::string> jsonLD;
    std::string preMarkup;
};

std::string_view section(std::string_view example, std::string_view heading,
                         std::string_view next) {
    const std::size_t start = example.find(heading);
    if (start == std::string_view::npos)
        return {};
    const std::size_t from = start + heading.size();
    const std::size_t end = next.empty() ? std::string_view::npos : example.find(next, from);
    return example.substr(from, end == std::string_view::npos ? end : end - from);
}

// The file holds examples that each begin with a "TYPES:" line; the JSON
// part is either script elements or bare JSON.
std::vector<Example> splitExamples(std::string_view file) {
    std::vector<std::size_t> starts;
    for (std::size_t at = 0; at < file.size(); ++at) {
        if (file.substr(at).starts_with("TYPES:"))
            starts.push_back(at);
        at = file.find('\n', at);
        if (at == std::string_view::npos)
            break;
    }
    std::vector<Example> examples;
    for (std::size_t i = 0; i < starts.size(); ++i) {
        const std::size_t end = i + 1 < starts.size() ? starts[i + 1] : file.size();
        const std::string_view text = file.substr(starts[i], end - starts[i]);
        Example example;
        example.label = std::string(text.substr(0, text.find('\n')));
        example.preMarkup = std::string(section(text, "\nPRE-MARKUP:", "\nMICRODATA:"));
        const std::string_view json = section(text, "\nJSON:", "");
        for (std::size_t open = json.find("<script"); open != std::string_view::npos;
             open = json.find("<script", open + 1)) {
            const std::size_t contentStart = json.find('>', open);
            const std::size_t close = json.find("</script>", contentStart);
            if (contentStart == std::string_view::npos || close == std::string_view::npos)
                break;
            example.jsonLD.emplace_back(json.substr(contentStart + 1, close - contentStart - 1));
        }
        if (example.jsonLD.empty())
            example.jsonLD.emplace_back(json);
        examples.push_back(std::move(example));
    }
    return examples;
}

TEST(SchemaOrgExamples, EveryJSONLDExampleReads) {
    const auto file =
        testing::readFile(testing::sourceDirectory() / "Tests/VantorelCore/StructuredData/Fixtures/"
                                                       "schemaorg-all-examples.txt");
    ASSERT_FALSE(file.empty());
    const auto examples = splitExamples(file);
    ASSERT_EQ(examples.size(), 507u);

    std::size_t readWhole = 0;
    std::size_t typesSeen = 0;
    std::size_t typesKnown = 0;
    for (const Example& example : examples) {
        SCOPED_TRACE(example.label);
        StructuredDataDocument::withDocument(
            example.jsonLD, std::string("https://example.com/page"),
            [&](const StructuredDataDocument& document) {
                if (!document.isPartial())
                    ++readWhole;
                for (const auto& node : document.nodes()) {
                    ASSERT_NE(node.entity, nullptr);
                    EXPECT_FALSE(node.path.empty());
                    for (const auto& type : node.types) {
                        ++typesSeen;
                        typesKnown += SchemaOrg::isKnownType(type) ? 1 : 0;
                    }
                }
                GoogleStructuredData::missingRequiredProperties(document);
                GoogleStructuredData::missingRecommendedProperties(document);
                GoogleStructuredData::invalidValues(document);
                GoogleStructuredData::selfServingReviews(document, "https://example.com/");
            });
        StructuredDataVisibility::check(example.jsonLD, example.preMarkup, true);
    }
    // The other 28 examples are not valid JSON (an independent parser agrees).
    EXPECT_EQ(readWhole, 479u);
    // Release 30.0's examples use release 30.1's names almost throughout.
    EXPECT_GT(typesSeen, 2000u);
    EXPECT_GT(typesKnown * 100, typesSeen * 99);
}

} // namespace
} // namespace vantorel
