#include <Tests/Support/SourcePaths.h>
#include <Tests/Support/TemporaryDirectory.h>
#include <Tests/Support/ThrownError.h>
#include <VantorelCore/Support/AtomicFileWriter.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

namespace vantorel {
namespace {

namespace fs = std::filesystem;
using testing::errorOf;
using testing::readFile;
using testing::TemporaryDirectory;

std::vector<std::string> folderEntries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

void writeDirectly(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Lowers the file-size limit for as long as it lives, so a write past it
// fails with EFBIG halfway through, as a full disk would.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = m_saved;
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_previousHandler);
    }

private:
    rlimit m_saved{};
    void (*m_previousHandler)(int) = nullptr;
};

// Sets the process umask for as long as it lives.
class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask)
        : m_saved(umask(mask)) {}
    ~ScopedUmask() { umask(m_saved); }

private:
    mode_t m_saved;
};

TEST(AtomicFileWriterTests, WritesANewFileWithTheUmaskApplied) {
    TemporaryDirectory folder;
    const fs::path target = folder.path() / "scan.json";
    {
        const ScopedUmask mask(022);
        AtomicFileWriter::write(target, "{\"a\": 1}\n");
        AtomicFileWriter::write(folder.path() / "settings.json", "{}",
                                AtomicFileWriter::Access::ownerOnly);
    }

    EXPECT_EQ(readFile(target), "{\"a\": 1}\n");
    EXPECT_EQ(fs::status(target).permissions(), fs::perms(0644));
    EXPECT_EQ(fs::status(folder.path() / "settings.json").permissions(), fs::perms(0600));
    EXPECT_EQ(folderEntries(folder.path()),
              (std::vector<std::string>{"scan.json", "settings.json"}));
}

TEST(AtomicFileWriterTests, AReplacedFileKeepsItsModeUnlessTheFileIsTheOwnersAlone) {
    using Access = AtomicFileWriter::Access;
    struct Case {
        const char* name;
        mode_t before;
        Access access;
        fs::perms after;
    };
    const Case cases[] = {
        {"shared with the group", 0640, Access::asReplaced, fs::perms(0640)},
        {"private", 0600, Access::asReplaced, fs::perms(0600)},
        {"read-only", 0444, Access::asReplaced, fs::perms(0444)},
        // The user's own choice, not the umask, decides for a replaced file.
        {"writable by the group", 0664, Access::asReplaced, fs::perms(0664)},
        {"settings left readable", 0644, Access::ownerOnly, fs::perms(0600)},
    };
    const ScopedUmask mask(022);
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        TemporaryDirectory folder;
        const fs::path target = folder.path() / "audit.json";
        writeDirectly(target, "old");
        ASSERT_EQ(chmod(target.c_str(), row.before), 0);
        AtomicFileWriter::write(target, "new", row.access);
        EXPECT_EQ(readFile(target), "new");
        EXPECT_EQ(fs::status(target).permissions(), row.after);
        EXPECT_EQ(folderEntries(folder.path()), std::vector<std::string>{"audit.json"});
    }
}

TEST(AtomicFileWriterTests, ReplacesAnExistingFileWhole) {
    TemporaryDirectory folder;
    const fs::path target = folder.path() / "findings.csv";
    writeDirectly(target, std::string(100000, 'x'));
    AtomicFileWriter::write(target, "short");
    EXPECT_EQ(readFile(target), "short");
    AtomicFileWriter::write(target, "");
    EXPECT_EQ(readFile(target), "");
    EXPECT_EQ(folderEntries(folder.path()), std::vector<std::string>{"findings.csv"});
}

TEST(AtomicFileWriterTests, AFailureMidWriteLeavesTheOldFileAndNoTemporaryFile) {
    TemporaryDirectory folder;
    const fs::path target = folder.path() / "pages.csv";
    writeDirectly(target, "old content");

    FileWriteError error("", 0);
    {
        FileSizeLimit limit(4096);
        error = errorOf<FileWriteError>(
            [&] { AtomicFileWriter::write(target, std::string(1 << 20, 'n')); });
    }
    EXPECT_EQ(error.errorNumber(), EFBIG);
    EXPECT_EQ(readFile(target), "old content");
    EXPECT_EQ(folderEntries(folder.path()), std::vector<std::string>{"pages.csv"});
}

TEST(AtomicFileWriterTests, FailuresOfTheFolderOrTheNameLeaveNothingBehind) {
    TemporaryDirectory folder;
    fs::create_directory(folder.path() / "taken");
    writeDirectly(folder.path() / "taken" / "inside", "kept");

    struct Case {
        const char* name;
        fs::path target;
        int errorNumber;
    };
    const std::vector<Case> cases{
        {"missing folder", folder.path() / "missing" / "scan.json", ENOENT},
        {"a folder under the name", folder.path() / "taken", EISDIR},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const auto error =
            errorOf<FileWriteError>([&] { AtomicFileWriter::write(row.target, "x"); });
        EXPECT_EQ(error.errorNumber(), row.errorNumber);
        EXPECT_FALSE(error.description().empty());
    }
    EXPECT_EQ(folderEntries(folder.path()), std::vector<std::string>{"taken"});
    EXPECT_EQ(readFile(folder.path() / "taken" / "inside"), "kept");
}

TEST(AtomicFileWriterTests, ASymbolicLinkUnderTheNameIsReplacedNotFollowed) {
    TemporaryDirectory folder;
    const fs::path elsewhere = folder.path() / "elsewhere.txt";
    writeDirectly(elsewhere, "untouched");
    const fs::path target = folder.path() / "export.json";
    fs::create_symlink(elsewhere, target);

    ASSERT_EQ(chmod(elsewhere.c_str(), 0600), 0);

    {
        const ScopedUmask mask(022);
        AtomicFileWriter::write(target, "new");
    }

    EXPECT_FALSE(fs::is_symlink(target));
    EXPECT_EQ(readFile(target), "new");
    EXPECT_EQ(readFile(elsewhere), "untouched");
    // A new file: neither the link's mode nor its target's.
    EXPECT_EQ(fs::status(target).permissions(), fs::perms(0644));
    EXPECT_EQ(fs::status(elsewhere).permissions(), fs::perms(0600));
}

} // namespace
} // namespace vantorel
