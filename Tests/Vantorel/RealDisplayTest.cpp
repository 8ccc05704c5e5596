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
constexpr const char* keySender = "/usr/bin/xdotool";
constexpr const char* sessionBus = "/usr/bin/dbus-daemon";
// Wide and tall enough for the largest window size the tests show, with its frame.
constexpr const char* screen = "1920x1200x24";
constexpr auto startLimit = std::chrono::seconds(30);
constexpr auto runLimit = std::chrono::seconds(900);

bool onRealDisplay() {
    return qgetenv("QT_QPA_PLATFORM") == "xcb";
}

// How a window manager runs on the test's display.
struct ManagerProgram {
    const char* name;
    std::vector<std::string> arguments;
    // It reads its settings from xfconf over a session bus of its own.
    bool needsSessionBus;
};

ManagerProgram managerProgram(WindowManager manager) {
    switch (manager) {
    case WindowManager::openbox:
        return {"openbox", {"/usr/bin/openbox", "--sm-disable"}, false};
    case WindowManager::xfwm4:
        // Without a compositor, which Xvfb's frame buffer does not need.
        return {"xfwm4", {"/usr/bin/xfwm4", "--compositor=off", "--sm-client-disable"}, true};
    }
    return {};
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

// The line a program writes on the descriptor it was given once it takes
// connections: the number of the display Xvfb found free, the address of a
// session bus.
std::optional<std::string> announcedLine(int descriptor, const BackgroundProgram& program) {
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

// A window manager announces itself as ICCCM and EWMH have it: it owns the
// screen's manager selection and names its check window on the root
// window.
bool windowManagerAnnounced(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t selection,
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

bool isViewable(xcb_connection_t* connection, xcb_window_t window) {
    std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window),
                                        nullptr),
        &std::free);
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

// A window manager is ready once it has announced itself and then framed
// and shown a window of ours: it announces itself early in its start, and
// a window mapped before it reads requests may wait in its queue until
// something else reaches it. On a loaded machine openbox left a test's
// first window there, never shown, so the window never became active. Each
// try maps the probe again, which reaches a manager that has not read the
// request before.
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
    const auto waiting = [&] {
        return std::chrono::steady_clock::now() < deadline && !program.hasEnded();
    };
    bool announced = false;
    while (!(announced = windowManagerAnnounced(connection, root, selection, check)) && waiting())
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    bool managed = false;
    if (announced) {
        const xcb_window_t probe = xcb_generate_id(connection);
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, probe, root, 0, 0, 16, 16, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        while (!managed && waiting()) {
            xcb_map_window(connection, probe);
            xcb_flush(connection);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            managed = isViewable(connection, probe);
        }
        xcb_destroy_window(connection, probe);
        xcb_flush(connection);
    }
    xcb_disconnect(connection);
    return managed;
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
    std::unique_ptr<BackgroundProgram> bus;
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

// A program started with descriptor 3 for the line it announces itself
// with, and that line.
std::optional<std::string> startAnnounced(std::unique_ptr<BackgroundProgram>& program,
                                          const std::vector<std::string>& arguments,
                                          const std::map<std::string, std::string>& environment,
                                          const std::filesystem::path& log) {
    std::array<int, 2> announcement{};
    if (pipe2(announcement.data(), O_CLOEXEC) != 0)
        return std::nullopt;
    program = std::make_unique<BackgroundProgram>(arguments, environment, log, announcement[1]);
    close(announcement[1]);
    std::optional<std::string> line = announcedLine(announcement[0], *program);
    close(announcement[0]);
    return line;
}

void startAndRun(SuiteRun& run, WindowManager manager) {
    const ManagerProgram managerRun = managerProgram(manager);
    std::vector<std::string> needed{server, managerRun.arguments.front(), keySender};
    if (managerRun.needsSessionBus)
        needed.push_back(sessionBus);
    for (const std::string& program : needed) {
        if (access(program.c_str(), X_OK) != 0) {
            run.problem = program + " is missing: run scripts/bootstrap test";
            return;
        }
    }
    run.folder = std::make_unique<TemporaryDirectory>();
    const std::filesystem::path folder = run.folder->path();

    const std::optional<std::string> number = startAnnounced(
        run.server, {server, "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp"}, {},
        folder / "Xvfb.log");
    if (!number) {
        run.problem = "Xvfb did not start: " + fileText(folder / "Xvfb.log");
        return;
    }
    const std::string display = ":" + *number;

    // The window manager (and the settings daemon its bus starts) keeps
    // its settings in the suite's folder, and reaches no accessibility bus.
    std::map<std::string, std::string> managerEnvironment{
        {"DISPLAY", display},
        {"XDG_CONFIG_HOME", (folder / "config").string()},
        {"NO_AT_BRIDGE", "1"}};
    if (managerRun.needsSessionBus) {
        // A bus of its own, which starts xfconfd when asked and ends it
        // with the suite.
        const std::optional<std::string> address =
            startAnnounced(run.bus, {sessionBus, "--session", "--nofork", "--print-address=3"},
                           managerEnvironment, folder / "dbus.log");
        if (!address) {
            run.problem = "the session bus did not start: " + fileText(folder / "dbus.log");
            return;
        }
        managerEnvironment["DBUS_SESSION_BUS_ADDRESS"] = *address;
    }
    const std::filesystem::path managerLog = folder / (std::string(managerRun.name) + ".log");
    run.windowManager =
        std::make_unique<BackgroundProgram>(managerRun.arguments, managerEnvironment, managerLog);
    if (!waitForWindowManager(display, *run.windowManager)) {
        run.problem =
            std::string(managerRun.name) + " did not take the display: " + fileText(managerLog);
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
    setUpTestSuiteUnder(WindowManager::openbox);
}

void RealDisplayTest::setUpTestSuiteUnder(WindowManager manager) {
    if (onRealDisplay())
        return;
    startAndRun(suiteRun(), manager);
}

void RealDisplayTest::TearDownTestSuite() {
    SuiteRun& run = suiteRun();
    // The window manager first, while its display and its bus are still there.
    run.windowManager.reset();
    run.bus.reset();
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
