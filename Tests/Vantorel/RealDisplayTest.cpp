#include <Tests/Support/CommandOutput.h>
#include <Tests/Support/RunningProcess.h>
#include <Tests/Support/TemporaryDirectory.h>
#include <Tests/Vantorel/RealDisplayTest.h>
#include <Tests/VantorelMCP/Support/ChildProcess.h>

#include <QByteArray>
#include <QtGlobal>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

namespace vantorel::testing {
namespace {

constexpr const char* server = "/usr/bin/Xvfb";
constexpr const char* windowManager = "/usr/bin/openbox";
constexpr const char* keySender = "/usr/bin/xdotool";
// Wide and tall enough for the largest window size the tests show, with its frame.
constexpr const char* screen = "1920x1200x24";
constexpr auto startLimit = std::chrono::seconds(30);
constexpr auto runLimit = std::chrono::seconds(900);

bool onRealDisplay() {
    return qgetenv("QT_QPA_PLATFORM") == "xcb";
}

// A program that runs beside the tests until the suite ends; it goes with
// the test process however that ends. Its output goes to `log`.
class BackgroundProgram {
public:
    BackgroundProgram(const std::vector<std::string>& arguments,
                      const std::map<std::string, std::string>& environment,
                      const std::filesystem::path& log, int handedDescriptor = -1) {
        // Everything the child needs is made before the fork: the process
        // may have threads, and the child runs only async-signal-safe calls.
        const std::vector<std::string> texts = environmentWith(environment);
        const std::vector<char*> argv = nullTerminated(arguments);
        const std::vector<char*> envp = nullTerminated(texts);
        const int null = open("/dev/null", O_RDONLY | O_CLOEXEC);
        const int output = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        m_pid = fork();
        if (m_pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            dup2(null, STDIN_FILENO);
            dup2(output, STDOUT_FILENO);
            dup2(output, STDERR_FILENO);
            // Handed over as descriptor 3, where the arguments expect it.
            if (handedDescriptor >= 0)
                dup2(handedDescriptor, 3);
            execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }
        close(null);
        close(output);
    }
    BackgroundProgram(const BackgroundProgram&) = delete;
    BackgroundProgram& operator=(const BackgroundProgram&) = delete;
    ~BackgroundProgram() {
        if (m_pid <= 0)
            return;
        kill(m_pid, SIGTERM);
        int status = 0;
        while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
    }

    bool hasEnded() const {
        int status = 0;
        return m_pid <= 0 || waitpid(m_pid, &status, WNOHANG) == m_pid;
    }

private:
    pid_t m_pid = -1;
};

std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The line Xvfb writes on the descriptor it was given once it takes
// connections: the number of the display it found free.
std::optional<std::string> displayNumber(int descriptor, const BackgroundProgram& program) {
    const auto deadline = std::chrono::steady_clock::now() + startLimit;
    std::string number;
    while (std::chrono::steady_clock::now() < deadline && !program.hasEnded()) {
        pollfd readable{descriptor, POLLIN, 0};
        if (poll(&readable, 1, 100) <= 0)
            continue;
        char c = 0;
        if (read(descriptor, &c, 1) != 1)
            return std::nullopt;
        if (c == '\n')
            return number;
        number += c;
    }
    return std::nullopt;
}

xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// A window manager is ready once it owns the screen's manager selection
// and has named its check window on the root window, as ICCCM and EWMH
// have it: then it takes new windows and gives them the focus.
bool windowManagerIsReady(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t selection,
                          xcb_atom_t check) {
    std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection),
                                      nullptr),
        &std::free);
    if (!owner || owner->owner == XCB_WINDOW_NONE)
        return false;
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> property(
        xcb_get_property_reply(connection,
                               xcb_get_property(connection, 0, root, check, XCB_ATOM_WINDOW, 0, 1),
                               nullptr),
        &std::free);
    return property && xcb_get_property_value_length(property.get()) > 0;
}

bool waitForWindowManager(const std::string& display, const BackgroundProgram& program) {
    xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return false;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const xcb_atom_t selection = atom(connection, "WM_S0");
    const xcb_atom_t check = atom(connection, "_NET_SUPPORTING_WM_CHECK");
    const auto deadline = std::chrono::steady_clock::now() + startLimit;
    bool ready = false;
    while (!(ready = windowManagerIsReady(connection, root, selection, check)) &&
           std::chrono::steady_clock::now() < deadline && !program.hasEnded())
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    xcb_disconnect(connection);
    return ready;
}

// One test's result on the real display.
struct Outcome {
    bool passed = false;
    std::vector<std::string> failures;
};

// The real display of the running suite and what its tests did there.
struct SuiteRun {
    std::unique_ptr<TemporaryDirectory> folder;
    std::unique_ptr<BackgroundProgram> server;
    std::unique_ptr<BackgroundProgram> windowManager;
    // Why the tests could not run there, if they could not.
    std::string problem;
    std::string output;
    std::map<std::string, Outcome> outcomes;
    bool outputShown = false;
};

SuiteRun& suiteRun() {
    static SuiteRun run;
    return run;
}

// The tests of the running suite that this run includes, as a gtest filter.
std::string includedTests() {
    const ::testing::TestSuite& suite = *::testing::UnitTest::GetInstance()->current_test_suite();
    std::string filter;
    for (int index = 0; index < suite.total_test_count(); ++index) {
        const ::testing::TestInfo& test = *suite.GetTestInfo(index);
        if (!test.should_run())
            continue;
        if (!filter.empty())
            filter += ':';
        filter += std::string(suite.name()) + "." + test.name();
    }
    return filter;
}

std::map<std::string, Outcome> outcomes(const std::filesystem::path& report) {
    std::map<std::string, Outcome> found;
    const nlohmann::json document = nlohmann::json::parse(fileText(report), nullptr, false);
    if (document.is_discarded() || !document.contains("testsuites"))
        return found;
    for (const nlohmann::json& suite : document["testsuites"]) {
        for (const nlohmann::json& test : suite.value("testsuite", nlohmann::json::array())) {
            Outcome& outcome =
                found[suite.value("name", "") + "." + test.value("name", std::string())];
            for (const nlohmann::json& failure : test.value("failures", nlohmann::json::array()))
                outcome.failures.push_back(failure.value("failure", std::string()));
            outcome.passed = test.value("result", "") == "COMPLETED" && outcome.failures.empty();
        }
    }
    return found;
}

void startAndRun(SuiteRun& run) {
    for (const char* program : {server, windowManager, keySender}) {
        if (access(program, X_OK) != 0) {
            run.problem = std::string(program) + " is missing: run scripts/bootstrap test";
            return;
        }
    }
    run.folder = std::make_unique<TemporaryDirectory>();
    const std::filesystem::path folder = run.folder->path();

    std::array<int, 2> displayPipe{};
    if (pipe2(displayPipe.data(), O_CLOEXEC) != 0) {
        run.problem = "no pipe";
        return;
    }
    run.server = std::make_unique<BackgroundProgram>(
        std::vector<std::string>{server, "-displayfd", "3", "-screen", "0", screen, "-nolisten",
                                 "tcp"},
        std::map<std::string, std::string>{}, folder / "Xvfb.log", displayPipe[1]);
    close(displayPipe[1]);
    const std::optional<std::string> number = displayNumber(displayPipe[0], *run.server);
    close(displayPipe[0]);
    if (!number) {
        run.problem = "Xvfb did not start: " + fileText(folder / "Xvfb.log");
        return;
    }
    const std::string display = ":" + *number;

    run.windowManager = std::make_unique<BackgroundProgram>(
        std::vector<std::string>{windowManager, "--sm-disable"},
        std::map<std::string, std::string>{{"DISPLAY", display}}, folder / "openbox.log");
    if (!waitForWindowManager(display, *run.windowManager)) {
        run.problem = "openbox did not take the display: " + fileText(folder / "openbox.log");
        return;
    }

    const std::filesystem::path report = folder / "results.json";
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const ProcessResult result = runProcess(
        {self, "--gtest_filter=" + includedTests(), "--gtest_output=json:" + report.string()},
        {{"DISPLAY", display}, {"QT_QPA_PLATFORM", "xcb"}}, runLimit);
    run.output = result.standardOutput + result.standardError;
    if (result.timedOut)
        run.problem = "the tests on the real display did not end in time";
    run.outcomes = outcomes(report);
}

} // namespace

void RealDisplayTest::SetUpTestSuite() {
    if (onRealDisplay())
        return;
    startAndRun(suiteRun());
}

void RealDisplayTest::TearDownTestSuite() {
    SuiteRun& run = suiteRun();
    // The window manager first, while its display is still there.
    run.windowManager.reset();
    run.server.reset();
    run = SuiteRun();
}

bool RealDisplayTest::reportedFromRealDisplay() {
    if (onRealDisplay())
        return false;
    SuiteRun& run = suiteRun();
    const ::testing::TestInfo& test = *::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = std::string(test.test_suite_name()) + "." + test.name();
    const auto found = run.outcomes.find(name);
    if (run.problem.empty() && found != run.outcomes.end()) {
        const Outcome& outcome = found->second;
        for (const std::string& failure : outcome.failures)
            ADD_FAILURE() << "on the real display: " << failure;
        if (outcome.passed || !outcome.failures.empty())
            return true;
    }
    std::string why = run.problem;
    if (why.empty())
        why = name + (found == run.outcomes.end() ? " gave no result on the real display"
                                                  : " did not run to its end on the real display");
    ADD_FAILURE() << why;
    // What the run printed says why, once for the suite.
    if (!run.outputShown) {
        run.outputShown = true;
        std::cout << "The run on the real display:\n" << run.output << std::flush;
    }
    return true;
}

void pressOnDisplay(const QString& keys) {
    EXPECT_TRUE(onRealDisplay()) << "keys go through the X server only on the real display";
    commandOutput({keySender, "key", "--clearmodifiers", keys.toStdString()});
}

} // namespace vantorel::testing
