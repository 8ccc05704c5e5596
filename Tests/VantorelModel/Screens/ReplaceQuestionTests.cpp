// The question asked before an export replaces what stands under its name.

#include <Tests/Support/TemporaryDirectory.h>
#include <VantorelModel/Screens/ReplaceQuestion.h>

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <ostream>

namespace vantorel {

void PrintTo(const ReplaceQuestion& question, std::ostream* out) {
    *out << '{' << question.text << " | " << question.informativeText << " | "
         << question.actionTitle << '}';
}

namespace {

namespace fs = std::filesystem;

TEST(ReplaceQuestion, NamesTheFileOrTheLinkAndWhereItPoints) {
    const testing::TemporaryDirectory temporary;
    const fs::path folder = temporary.path();
    fs::create_directory(folder / "data");
    std::ofstream(folder / "data" / "private.csv") << "old";
    std::ofstream(folder / "findings.csv") << "old";
    std::ofstream(folder / "<b>bold.csv") << "old";
    std::ofstream(folder / "caf\xE9.csv") << "old";
    fs::create_symlink("data/private.csv", folder / "link.csv");
    fs::create_symlink(folder / "data" / "gone.csv", folder / "dangling.csv");
    fs::create_symlink("data", folder / "folder-link.csv");
    const std::string data = (folder / "data").string();
    const auto quoted = [](const std::string& text) { return "\u201C" + text + "\u201D"; };
    const auto aboutFile = [&](const std::string& name) {
        return ReplaceQuestion{quoted(name) + " already exists. Do you want to replace it?",
                               "Replacing it overwrites its current contents.", "Replace"};
    };
    const auto aboutLink = [&](const std::string& name, const std::string& pointsTo) {
        return ReplaceQuestion{quoted(name) + " is a symbolic link to " + quoted(pointsTo) +
                                   ". Do you want to replace the link with the export?",
                               "The export is saved as a new file named " + quoted(name) +
                                   " in its place; " + quoted(pointsTo) + " stays as it is.",
                               "Replace Link"};
    };

    struct Case {
        const char* name;
        std::optional<ReplaceQuestion> question;
    };
    const Case cases[] = {
        {"free.csv", std::nullopt},
        // The dialog opens a folder, also one at a link's end.
        {"data", std::nullopt},
        {"folder-link.csv", std::nullopt},
        {"findings.csv", aboutFile("findings.csv")},
        // Written as it is named: the dialog shows it as plain text.
        {"<b>bold.csv", aboutFile("<b>bold.csv")},
        // A name's bytes that are not UTF-8 are shown replaced.
        {"caf\xE9.csv", aboutFile("caf\uFFFD.csv")},
        // A relative link is named by where it leads from its folder.
        {"link.csv", aboutLink("link.csv", data + "/private.csv")},
        {"dangling.csv", aboutLink("dangling.csv", data + "/gone.csv")},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ReplaceQuestion::forPath(folder / row.name), row.question);
    }
}

} // namespace
} // namespace vantorel
