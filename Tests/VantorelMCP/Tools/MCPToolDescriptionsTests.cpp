#include <Tests/Support/SourcePaths.h>
#include <VantorelCore/Findings/IssueEvidenceCatalog.h>
#include <VantorelCore/SiteModel/PageIndexability.h>
#include <VantorelCore/SiteModel/PageIndexingStatus.h>
#include <VantorelCore/Text/UTF8.h>
#include <VantorelMCP/Tools/MCPToolCatalog.h>
#include <VantorelMCP/Tools/MCPToolDescriptions.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

// The key as a word of its own: not part of a longer snake_case name.
bool namesKey(const std::string& text, const std::string& key) {
    const auto isNameCharacter = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    };
    for (auto at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
        const bool startsWord = at == 0 || !isNameCharacter(text[at - 1]);
        const auto end = at + key.size();
        if (startsWord && (end == text.size() || !isNameCharacter(text[end])))
            return true;
    }
    return false;
}

TEST(MCPToolDescriptions, OneLineOfTextEachAndSentUnchanged) {
    const auto& tools = *MCPToolCatalog::toolsJSON().arrayValue();
    const auto decoded = JSONValue::decode(MCPToolCatalog::toolsJSON().jsonText());
    ASSERT_TRUE(decoded);
    for (std::size_t i = 0; i < tools.size(); ++i) {
        const auto& description = MCPToolCatalog::all()[i].description;
        SCOPED_TRACE(MCPToolCatalog::all()[i].name);
        EXPECT_EQ(description.find('\n'), std::string::npos);
        EXPECT_TRUE(Text::isValidUTF8(description));
        // Typographic characters and slashes go out as they are.
        EXPECT_EQ(*(*(*decoded->arrayValue())[i]["description"]).stringValue(), description);
    }
    const auto text = MCPToolCatalog::toolsJSON().jsonText();
    EXPECT_NE(text.find("URL marked \u2018noindex\u2019"), std::string::npos);
    EXPECT_NE(text.find("http://localhost:3000"), std::string::npos);
    EXPECT_EQ(text.find("\\/"), std::string::npos);
}

TEST(MCPToolDescriptions, AssembledFromTheSiteModelTexts) {
    const auto& issues = MCPToolDescriptions::getSEOIssues();
    EXPECT_TRUE(issues.starts_with(
        "Structured findings for a scan, each with an explanation and remediation."));
    EXPECT_NE(issues.find("and such findings match neither page_indexable filter value. " +
                          std::string(PageIndexability::explanation) + " Each finding's evidence"),
              std::string::npos);

    const auto& inspect = MCPToolDescriptions::inspectPage();
    EXPECT_TRUE(
        inspect.starts_with("Extracted SEO data and findings for one URL. With scan_id, "
                            "returns the stored result; without it, fetches the page now."));
    EXPECT_TRUE(inspect.ends_with(std::string(PageIndexingStatus::explanation)));
    EXPECT_NE(inspect.find("Statuses: blocked_by_robots_txt (URL blocked by robots.txt), "),
              std::string::npos);
    EXPECT_NE(inspect.find("no_exclusion_detected (No exclusion detected), not_evaluated (Not "
                           "evaluated). Qualifiers: blocked_but_referenced ("),
              std::string::npos);
    EXPECT_NE(
        inspect.find("click_depth_high (Many clicks from the start page). not_evaluated lists "
                     "checks the status needed but the scan didn't run: robots_txt, soft_404, "
                     "duplicate_content, canonical_signals, content_thin, orphan, "
                     "click_depth; a live inspection"),
        std::string::npos);
    EXPECT_TRUE(MCPToolDescriptions::getScanSummary().starts_with(
        "Status, progress and severity counts for one scan, plus javascript_dependency: whether "
        "the site relies on JavaScript for SEO-critical content (null when no page was "
        "rendered)."));
    EXPECT_TRUE(MCPToolDescriptions::compareScans().starts_with(
        "Findings resolved, introduced and persisting between two scans of the same website."));
}

TEST(MCPToolDescriptions, GetSEOIssuesNamesEveryEvidenceKey) {
    const auto& description = MCPToolDescriptions::getSEOIssues();
    for (const auto& entry : IssueEvidenceCatalog::entries()) {
        std::vector<std::string> keys = entry.decision.keys();
        if (const auto optional = IssueEvidenceCatalog::optionalKeys().find(entry.code);
            optional != IssueEvidenceCatalog::optionalKeys().end())
            keys.insert(keys.end(), optional->second.begin(), optional->second.end());
        for (const auto& key : keys)
            EXPECT_TRUE(namesKey(description, key)) << rawValue(entry.code) << ": " << key;
    }
}

// The keys each tool answers with, listed from the tool answers and the
// export records they embed.
TEST(MCPToolDescriptions, LongDescriptionsNameEveryKeyTheirToolAnswersWith) {
    const auto keys = JSONValue::decode(testing::readFile(
        testing::sourceDirectory() / "Tests/VantorelMCP/Tools/ToolAnswerKeys.json"));
    ASSERT_TRUE(keys && keys->objectValue());
    ASSERT_EQ(keys->objectValue()->size(), 4u);
    for (const auto& [tool, list] : *keys->objectValue()) {
        const auto* definition = MCPToolCatalog::definition(tool);
        ASSERT_NE(definition, nullptr) << tool;
        for (const auto& key : *list.arrayValue())
            EXPECT_TRUE(namesKey(definition->description, *key.stringValue()))
                << tool << ": " << *key.stringValue();
    }
}

} // namespace
} // namespace vantorel
