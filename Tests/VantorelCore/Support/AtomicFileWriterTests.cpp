#include <Tests/Support/SourcePaths.h>
#include <Tests/Support/TemporaryDirectory.h>
#include <Tests/Support/ThrownError.h>
#include <VantorelCore/Support/AtomicFileWriter.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <gtest/gtest.h>
#include <iostream>
#include <optional>
#include <pwd.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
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

// A group other than the process's own that it may give its files: any for
// root, else one of the user's supplementary groups; none when the user has
// no other.
std::optional<gid_t> anotherGroup() {
    if (geteuid() == 0)
        return getegid() == 4242 ? 4243 : 4242;
    std::vector<gid_t> groups(static_cast<std::size_t>(getgroups(0, nullptr)));
    groups.resize(
        static_cast<std::size_t>(getgroups(static_cast<int>(groups.size()), groups.data())));
    for (const gid_t group : groups) {
        if (group != getegid())
            return group;
    }
    return std::nullopt;
}

gid_t groupOf(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(lstat(path.c_str(), &status), 0);
    return status.st_gid;
}

// What stands under the name before the save, and what the saved file then
// is. A symbolic link is replaced, never followed: the file it points to
// keeps its content, mode and group, and lends the new file its mode and
// group.
TEST(AtomicFileWriterTests, TheSavedFileTakesTheModeAndGroupOfWhatItReplaces) {
    enum class Before { nothing, file, linkToFile, linkToNothing, linkToFolder };
    struct Case {
        const char* name;
        Before before;
        mode_t mode;                // of the file under the name or at the link's end
        std::optional<gid_t> group; // of that file; the process's own when absent
        fs::perms after;
        bool otherGroup; // the saved file has that group
    };
    const std::optional<gid_t> other = anotherGroup();
    std::vector<Case> cases{
        {"no file before", Before::nothing, 0, {}, fs::perms(0644), false},
        {"a file kept 0600", Before::file, 0600, {}, fs::perms(0600), false},
        {"a link to a file kept 0600", Before::linkToFile, 0600, {}, fs::perms(0600), false},
        {"a link to a group-writable file", Before::linkToFile, 0664, {}, fs::perms(0664), false},
        {"a link to nothing", Before::linkToNothing, 0, {}, fs::perms(0644), false},
        {"a link to a folder", Before::linkToFolder, 0, {}, fs::perms(0644), false},
    };
    if (other) {
        cases.push_back(
            {"a file of another group", Before::file, 0640, other, fs::perms(0640), true});
        cases.push_back({"a link to a file of another group", Before::linkToFile, 0660, other,
                         fs::perms(0660), true});
    } else {
        std::cout << "[ NOTE     ] the user is in no second group: the rows of another group "
                     "are not run\n";
    }

    const ScopedUmask mask(022);
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        TemporaryDirectory folder;
        const fs::path target = folder.path() / "link.csv";
        const fs::path elsewhere = folder.path() / "elsewhere";
        if (row.before == Before::file || row.before == Before::linkToFile) {
            const fs::path file = row.before == Before::file ? target : elsewhere;
            writeDirectly(file, "old");
            ASSERT_EQ(chmod(file.c_str(), row.mode), 0);
            if (row.group) {
                ASSERT_EQ(chown(file.c_str(), static_cast<uid_t>(-1), *row.group), 0);
            }
        }
        if (row.before == Before::linkToFolder)
            fs::create_directory(elsewhere);
        const bool link = row.before == Before::linkToFile || row.before == Before::linkToNothing ||
                          row.before == Before::linkToFolder;
        if (link)
            fs::create_symlink(elsewhere, target);

        AtomicFileWriter::write(target, "new");

        EXPECT_FALSE(fs::is_symlink(target));
        EXPECT_EQ(readFile(target), "new");
        EXPECT_EQ(fs::status(target).permissions(), row.after);
        EXPECT_EQ(groupOf(target), row.otherGroup ? *other : getegid());
        if (row.before == Before::linkToFile) {
            EXPECT_EQ(readFile(elsewhere), "old");
            EXPECT_EQ(fs::status(elsewhere).permissions(), fs::perms(row.mode));
        }
        if (row.before == Before::linkToFolder) {
            EXPECT_TRUE(fs::is_empty(elsewhere));
        }
        // No temporary file is left.
        std::vector<std::string> expected{"link.csv"};
        if (fs::exists(fs::symlink_status(elsewhere)))
            expected.insert(expected.begin(), "elsewhere");
        EXPECT_EQ(folderEntries(folder.path()), expected);
    }
}

// A user who may not give the new file the replaced file's group (one they
// are not in, which only root could have set): the file keeps the user's
// group, whose members get no more than everybody else had. Run as another
// user in a child process, which only root can start.
TEST(AtomicFileWriterTests, AGroupThatCannotBeKeptGivesItsMembersNoMoreThanOthersHad) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root, to save as another user";
    const passwd* nobody = getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    TemporaryDirectory folder;
    ASSERT_EQ(chmod(folder.path().c_str(), 0777), 0);
    const fs::path target = folder.path() / "findings.csv";
    writeDirectly(target, "old");
    const gid_t foreign = nobody->pw_gid == 4242 ? 4243 : 4242;
    ASSERT_EQ(chown(target.c_str(), 0, foreign), 0);
    ASSERT_EQ(chmod(target.c_str(), 0674), 0);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (setgroups(0, nullptr) != 0 || setgid(nobody->pw_gid) != 0 ||
            setuid(nobody->pw_uid) != 0)
            _exit(2);
        try {
            AtomicFileWriter::write(target, "new");
        } catch (...) {
            _exit(1);
        }
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);

    EXPECT_EQ(readFile(target), "new");
    EXPECT_EQ(groupOf(target), nobody->pw_gid);
    EXPECT_EQ(fs::status(target).permissions(), fs::perms(0644));
}

} // namespace
} // namespace vantorel
