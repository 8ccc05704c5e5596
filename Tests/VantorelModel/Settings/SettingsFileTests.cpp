// The settings file: values keep their types across a restart, a file that
// cannot be read (or a known key's value of another kind) never stops the
// application and is never overwritten unseen, and the file is the user's
// alone.

#include <Tests/Support/TemporaryDirectory.h>
#include <Tests/VantorelModel/Support/FileTesting.h>
#include <VantorelModel/Settings/SettingsFile.h>

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>

namespace vantorel {
namespace {

using testing::contentsOf;
using testing::modeOf;
using testing::TemporaryDirectory;

void writeText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

TEST(SettingsFile, KeepsEveryTypeAcrossARestart) {
    TemporaryDirectory folder;
    const auto path = folder.path() / "config" / "vantorel" / SettingsFile::fileName;
    {
        SettingsFile settings(path);
        EXPECT_EQ(settings.object("crawler.maxPages"), std::nullopt);
        settings.write({{"crawler.maxPages", std::int64_t{40}},
                        {"mcp.enabled", false},
                        {"crawler.scope", std::string("path")}});
        settings.setInteger("mcp.port", 18500);
    }
    SettingsFile reread(path);
    EXPECT_EQ(reread.integerValue("crawler.maxPages"), 40);
    // Stored false is not the same as never stored.
    EXPECT_EQ(reread.boolValue("mcp.enabled"), false);
    EXPECT_EQ(reread.stringValue("crawler.scope"), "path");
    EXPECT_EQ(reread.integerValue("mcp.port"), 18500);
    // A Boolean is not an integer, nor the other way round.
    EXPECT_EQ(reread.integerValue("mcp.enabled"), std::nullopt);
    EXPECT_EQ(reread.boolValue("crawler.maxPages"), std::nullopt);

    EXPECT_EQ(modeOf(path), 0600u);
    EXPECT_EQ(modeOf(path.parent_path()), 0700u);

    // A file someone opened to others becomes the user's alone again.
    ASSERT_EQ(chmod(path.c_str(), 0644), 0);
    reread.setBool("mcp.enabled", true);
    EXPECT_EQ(modeOf(path), 0600u);
}

TEST(SettingsFile, ReadsEachKindOfJSONValue) {
    TemporaryDirectory folder;
    const auto path = folder.path() / SettingsFile::fileName;
    writeText(path, R"({"int": 7, "float": 2.0, "big": 18446744073709551615, "bool": true,
                        "text": "x", "null": null, "list": [1], "object": {}})");
    SettingsFile settings(path);
    EXPECT_EQ(settings.object("int"), SettingsStore::Value(std::int64_t{7}));
    // 2.0 is a number, not an integer.
    EXPECT_EQ(settings.object("float"), SettingsStore::Value(2.0));
    EXPECT_EQ(settings.integerValue("float"), std::nullopt);
    EXPECT_TRUE(std::holds_alternative<double>(*settings.object("big")));
    EXPECT_EQ(settings.object("bool"), SettingsStore::Value(true));
    EXPECT_EQ(settings.object("text"), SettingsStore::Value(std::string("x")));
    // Kinds the settings never hold read as never stored.
    for (const char* key : {"null", "list", "object", "missing"})
        EXPECT_EQ(settings.object(key), std::nullopt) << key;
}

TEST(SettingsFile, MovesAnUnreadableFileAsideBeforeTheFirstWrite) {
    TemporaryDirectory folder;
    const auto path = folder.path() / SettingsFile::fileName;
    const auto aside1 = folder.path() / "settings.json.corrupt-1";
    const auto aside2 = folder.path() / "settings.json.corrupt-2";

    for (const std::string& broken :
         {std::string("{\"crawler.maxPages\": 4"), std::string("[1, 2]")}) {
        SCOPED_TRACE(broken);
        writeText(path, broken);
        SettingsFile settings(path);
        // Starts empty: every reader sees its defaults.
        EXPECT_EQ(settings.object("crawler.maxPages"), std::nullopt);
        // Reading alone changes nothing on disk.
        EXPECT_EQ(contentsOf(path), broken);
        settings.setInteger("crawler.maxPages", 9);
        EXPECT_EQ(SettingsFile(path).integerValue("crawler.maxPages"), 9);
    }
    // Each broken file kept under its own name; the second never replaced the first.
    EXPECT_EQ(contentsOf(aside1), "{\"crawler.maxPages\": 4");
    EXPECT_EQ(contentsOf(aside2), "[1, 2]");
}

TEST(SettingsFile, AKnownKeyOfAnotherKindIsLostAndTheFileKeptAside) {
    using Kind = SettingsStore::Kind;
    const SettingsStore::Kinds known{
        {"flag", Kind::boolean}, {"count", Kind::integer}, {"name", Kind::text}};
    const struct {
        const char* name;
        std::string file;
        std::vector<std::string> unreadable;
    } cases[] = {
        {"every kind as written", R"({"flag": false, "count": 3, "name": "a", "other": "x"})", {}},
        {"an unknown key may hold anything", R"({"other": [1], "more": null})", {}},
        {"a Boolean as text", R"({"flag": "true", "count": 3})", {"flag"}},
        {"an integer as a number, a text as an integer",
         R"({"count": 3.0, "name": 5, "flag": true})",
         {"count", "name"}},
        {"null, a list and an object",
         R"({"flag": null, "count": [3], "name": {}})",
         {"count", "flag", "name"}},
        {"an integer beyond the range of integers",
         R"({"count": 18446744073709551615})",
         {"count"}},
        {"a number no integer holds", R"({"count": 1e300})", {"count"}},
        {"an integer for a Boolean", R"({"flag": 1})", {"flag"}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        TemporaryDirectory folder;
        const auto path = folder.path() / SettingsFile::fileName;
        writeText(path, row.file);
        SettingsFile settings(path, known);
        EXPECT_EQ(settings.unreadableSettings(), row.unreadable);
        EXPECT_EQ(settings.lostStoredSettings(), !row.unreadable.empty());
        // A lost key reads as never stored; the others as a file read
        // without kinds gives them.
        const SettingsFile unchecked(path);
        for (const std::string key : {"flag", "count", "name", "other"}) {
            const bool lost = std::find(row.unreadable.begin(), row.unreadable.end(), key) !=
                              row.unreadable.end();
            EXPECT_EQ(settings.object(key), lost ? std::nullopt : unchecked.object(key)) << key;
        }

        settings.setInteger("written", 1);
        // What the user wrote goes aside as it was; the rest is written on.
        EXPECT_EQ(contentsOf(folder.path() / "settings.json.corrupt-1"),
                  row.unreadable.empty() ? "" : row.file);
        SettingsFile reread(path, known);
        EXPECT_EQ(reread.integerValue("written"), 1);
        EXPECT_FALSE(reread.lostStoredSettings());
        for (const auto& [key, kind] : known)
            EXPECT_EQ(reread.object(key), settings.object(key)) << key;
    }
}

TEST(SettingsFile, KeepsValuesInMemoryWhenTheFileCannotBeWritten) {
    TemporaryDirectory folder;
    // A plain file where the settings folder should be.
    writeText(folder.path() / "vantorel", "");
    const auto path = folder.path() / "vantorel" / SettingsFile::fileName;
    SettingsFile settings(path);
    settings.setBool("onboarding.complete", true);
    EXPECT_EQ(settings.boolValue("onboarding.complete"), true);
    EXPECT_FALSE(std::filesystem::exists(path));
}

} // namespace
} // namespace vantorel
