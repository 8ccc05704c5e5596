// The built application asked to end by a signal, as logout, shutdown, a
// service manager or Ctrl+C in its terminal do, while it scans a slow site
// an agent asked for over MCP: it ends as Quit ends it, with the pages it
// fetched analysed and saved. More signals (the SIGHUP a logout sends
// right after SIGTERM, Ctrl+C pressed twice), during the crawl or the
// save, change nothing: the save is never cut short.

#include <Tests/Support/ChromiumTesting.h>
#include <Tests/Support/CommandOutput.h>
#include <Tests/Support/LocalHTTPServer.h>
#include <Tests/Support/RunningProcess.h>
#include <Tests/Support/TemporaryDirectory.h>
#include <Tests/Vantorel/RealDisplayTest.h>
#include <Tests/VantorelMCP/Support/ListenerFixture.h>
#include <Tests/VantorelMCP/Support/RawHTTPClient.h>
#include <VantorelCore/Support/Clock.h>
#include <VantorelCore/Text/Numbers.h>
#include <VantorelEngine/Engine/ScanEngineError.h>
#include <VantorelModel/App/AppModel.h>
#include <VantorelModel/MCP/MCPController.h>
#include <VantorelModel/Settings/SettingsFile.h>
#include <VantorelStore/SQLite/SQLiteConnection.h>
#include <VantorelStore/Store/ScanStore.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <iostream>
#include <iterator>
#include <mutex>
#include <netinet/in.h>
#include <nlohmann/json.hpp>
#include <set>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace vantorel {
namespace {

using namespace std::chrono_literals;

// Generous: a loaded machine starts the application, Qt and libcurl slowly.
constexpr auto startLimit = 120s;
constexpr auto scanLimit = 120s;
constexpr auto endLimit = 120s;
// Between two looks at a condition; the wait itself is on the process's end.
constexpr auto pollPause = 100ms;

// Holds the page after a site's quick ones until the test opens it, or
// until it goes, so that the site's threads end with the test.
class PageGate {
public:
    PageGate() = default;
    ~PageGate() { open(); }
    PageGate(const PageGate&) = delete;
    PageGate& operator=(const PageGate&) = delete;

    void open() {
        {
            const std::lock_guard lock(m_state->mutex);
            m_state->open = true;
        }
        m_state->opened.notify_all();
    }
    // What the site waits on: false when the gate stayed shut too long.
    std::function<bool()> waiter() const {
        return [state = m_state] {
            std::unique_lock lock(state->mutex);
            return state->opened.wait_for(lock, std::chrono::seconds(120),
                                          [&] { return state->open; });
        };
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable opened;
        bool open = false;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

// A home page linking to `answered` pages that answer at once, each
// without a description. Without a gate it links to as many more that
// never answer: the scan keeps fetching until it is stopped, after every
// quick page. With one, to a last page that answers once the gate opens,
// and the scan completes.
void routeSlowSite(testing::LocalHTTPServer& site, int answered,
                   std::function<bool()> gate = nullptr) {
    std::string links;
    for (int page = 1; page <= (gate ? answered + 1 : 2 * answered); ++page)
        links += "<a href=\"/page?n=" + Text::integerText(page) + "\">Page</a> ";
    site.route("/robots.txt", testing::Reply::text("User-agent: *\nAllow: /\n", "text/plain"));
    site.route("/", testing::Reply::html("<!doctype html><html lang=\"en\"><head><title>The home "
                                         "page of a slow site</title></head><body>" +
                                         links + "</body></html>"));
    site.route("/page", [answered, gate](const testing::ServedRequest& request) {
        const std::string number = request.target.substr(request.target.find('=') + 1);
        if (Text::parseInteger(number).value_or(0) > answered) {
            if (!gate) {
                testing::Reply hanging;
                hanging.neverAnswer = true;
                return hanging;
            }
            if (!gate())
                return testing::Reply::html("The test never opened the gate", 500);
        }
        return testing::Reply::html("<!doctype html><html lang=\"en\"><head><title>Page " + number +
                                    " of the slow site</title></head><body><h1>Page " + number +
                                    "</h1></body></html>");
    });
}

bool acceptsConnections(std::uint16_t port) {
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected =
        ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(socket);
    return connected;
}

// The built application on a home of its own, offscreen, with onboarding
// done and the MCP server on a free loopback port without a token, so the
// test drives it as an agent does.
class LaunchedApplication {
public:
    // With `ownProcessGroup`, it leads a process group of its own, which a
    // session's end signals as a whole.
    // On `platform`, the Qt platform plugin: xcb on a real display.
    explicit LaunchedApplication(bool ownProcessGroup = false,
                                 const std::string& platform = "offscreen")
        : port(testing::unusedPort()) {
        SettingsFile settings(m_home.path() / "config" / "vantorel" / SettingsFile::fileName);
        settings.write({{AppModel::onboardingCompleteKey, true},
                        {MCPController::enabledKey, true},
                        {MCPController::portKey, std::int64_t{port}},
                        {MCPController::requireAuthKey, false}});
        process = std::make_unique<testing::RunningProcess>(
            std::vector<std::string>{application()},
            std::map<std::string, std::string>{
                {"HOME", m_home.path().string()},
                {"XDG_CONFIG_HOME", (m_home.path() / "config").string()},
                {"XDG_DATA_HOME", (m_home.path() / "data").string()},
                {"ASAN_OPTIONS", sanitizerOptions("ASAN_OPTIONS")},
                {"UBSAN_OPTIONS", sanitizerOptions("UBSAN_OPTIONS")},
                {"XDG_RUNTIME_DIR", runtimeFolder()},
                {"QT_QPA_PLATFORM", platform}},
            ownProcessGroup);
    }

    // The built application, or another build of it named by
    // VANTOREL_TEST_APPLICATION (one under the address sanitizer, say).
    static std::string application() {
        const char* other = std::getenv("VANTOREL_TEST_APPLICATION");
        return other && *other ? other : VANTOREL_APPLICATION;
    }

    // Qt wants one of the user's own.
    std::string runtimeFolder() const {
        const std::filesystem::path folder = m_home.path() / "runtime";
        std::filesystem::create_directories(folder);
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
        return folder.string();
    }

    // A build under a sanitizer reports into the home: a report that a
    // thread makes while the process exits is cut short on the terminal,
    // and the exit status stays 0.
    std::string sanitizerOptions(const char* name) const {
        const char* given = std::getenv(name);
        return (given && *given ? std::string(given) + ":" : std::string()) +
               "log_path=" + (m_home.path() / "sanitizer").string();
    }
    // What a sanitizer reported; empty for a clean run (and any other build).
    std::string sanitizerReports() const {
        std::string reports;
        for (const auto& entry : std::filesystem::directory_iterator(m_home.path())) {
            if (entry.path().filename().string().starts_with("sanitizer")) {
                std::ifstream file(entry.path());
                reports += std::string(std::istreambuf_iterator<char>(file), {});
            }
        }
        return reports;
    }

    std::string database() const {
        return (m_home.path() / "data" / "Vantorel" / "Scans.sqlite").string();
    }

    // Waits until the condition holds, or the deadline passes, or the
    // application ends; false unless it held.
    bool waitWhileRunning(const std::function<bool()>& condition, std::chrono::seconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            if (condition())
                return true;
            if (process->waitForEnd(pollPause))
                return false;
        }
        return false;
    }

    // The tool's structured answer, or null when none came.
    nlohmann::json callTool(const std::string& tool, const nlohmann::json& arguments) {
        if (m_session.empty()) {
            testing::RawHTTPClient client(port);
            client.send(testing::rawPost(port, testing::rpcMessage("initialize")));
            const auto answer = client.readResponse(30s);
            if (!answer || !answer->headers.contains("mcp-session-id"))
                return nullptr;
            m_session = answer->headers.at("mcp-session-id");
        }
        const nlohmann::json params = {{"name", tool}, {"arguments", arguments}};
        testing::RawHTTPClient client(port);
        client.send(testing::sessionPost(port, m_session, "tools/call", params.dump()));
        const auto answer = client.readResponse(30s);
        if (!answer)
            return nullptr;
        const auto body = nlohmann::json::parse(answer->body, nullptr, false);
        if (!body.is_object() || !body.contains("result"))
            return nullptr;
        return body["result"].value("structuredContent", nlohmann::json());
    }

    // The running scan's phase ("crawling", "analyzing", "saving"), or
    // nothing once it is no longer running.
    std::optional<std::string> phase(const std::string& scanID) {
        const nlohmann::json summary = callTool("get_scan_summary", {{"scan_id", scanID}});
        if (!summary.is_object() || !summary.contains("progress"))
            return std::nullopt;
        return summary["progress"].value("phase", std::string());
    }

    // Starts a scan of the site and waits until it has fetched `pages`
    // pages; gives its id, or nothing.
    std::string scanUntilFetched(const std::string& url, std::int64_t pages, bool render = false) {
        if (!waitWhileRunning([&] { return acceptsConnections(port); }, startLimit)) {
            ADD_FAILURE() << "the MCP server never listened";
            return {};
        }
        const nlohmann::json started =
            callTool("scan_website", {{"url", url}, {"render_javascript", render}});
        if (!started.is_object() || !started.contains("scan_id")) {
            ADD_FAILURE() << "no scan started: " << started.dump();
            return {};
        }
        const std::string scanID = started["scan_id"];
        const bool fetched = waitWhileRunning(
            [&] {
                const nlohmann::json summary = callTool("get_scan_summary", {{"scan_id", scanID}});
                return summary.is_object() && summary.contains("progress") &&
                       summary["progress"].value("pages_fetched", 0) >= pages;
            },
            scanLimit);
        if (!fetched) {
            ADD_FAILURE() << "the scan never fetched " << pages << " pages";
            return {};
        }
        return scanID;
    }

    // Starts a scan and gives its id, or nothing.
    std::string startScan(const std::string& url) {
        const nlohmann::json started = callTool("scan_website", {{"url", url}});
        return started.is_object() ? started.value("scan_id", std::string()) : std::string();
    }

    const std::uint16_t port;
    std::unique_ptr<testing::RunningProcess> process;

private:
    testing::TemporaryDirectory m_home;
    std::string m_session;
};

std::unique_ptr<ScanStore> openStore(const std::string& path) {
    return std::make_unique<ScanStore>(path, std::make_shared<SystemClock>(),
                                       [] { return std::string("unused"); });
}

std::string describeEnd(const std::optional<int>& status) {
    if (!status)
        return "still running";
    if (WIFSIGNALED(*status))
        return "killed by signal " + Text::integerText(WTERMSIG(*status));
    return "exited with " + Text::integerText(WEXITSTATUS(*status));
}

// Waits for the application's end through Quit, then checks that the scan
// was saved with its status, at least `pages` pages, each analysed, and
// their findings.
void expectEndedAndSaved(LaunchedApplication& app, const std::string& scanID, ScanStatus status,
                         int pages) {
    const std::optional<int> end = app.process->waitForEnd(endLimit);
    ASSERT_TRUE(end && WIFEXITED(*end) && WEXITSTATUS(*end) == 0) << describeEnd(end);
    EXPECT_EQ(app.sanitizerReports(), "");

    SQLiteConnection check(app.database());
    EXPECT_EQ(check.query("PRAGMA integrity_check").at(0).values.at(0), SQLiteValue::text("ok"));
    const auto store = openStore(app.database());
    const ScanRecord scan = store->scan(scanID);
    EXPECT_EQ(scan.status, status);
    ASSERT_TRUE(scan.summary) << "the fetched pages were not analysed";
    EXPECT_GE(scan.summary->pagesAnalyzed, pages);
    EXPECT_GE(store->pages(scanID).size(), static_cast<std::size_t>(pages));
    // Every quick page lacks a description, among other findings.
    EXPECT_GE(scan.summary->totalFindings(), pages - 1);
    EXPECT_EQ(store->allFindings(scanID).size(),
              static_cast<std::size_t>(scan.summary->totalFindings()));
}

// Signals one after the other, as a session's end or an impatient person
// at a terminal sends them. Sent at once, two signals pending together
// arrive lowest number first, and two of one kind arrive as one: a pause
// between them keeps their order and their number.
struct SignalSequence {
    const char* name;
    std::vector<int> signalNumbers;
    std::chrono::milliseconds apart{0};
};

const SignalSequence sequences[] = {
    {"TERM then HUP at once", {SIGTERM, SIGHUP}},
    {"HUP then TERM", {SIGHUP, SIGTERM}, 20ms},
    {"TERM twice", {SIGTERM, SIGTERM}, 20ms},
    {"INT twice within 0.1 s", {SIGINT, SIGINT}, 50ms},
};

void send(const testing::RunningProcess& process, const SignalSequence& sequence,
          bool toGroup = false) {
    for (std::size_t index = 0; index < sequence.signalNumbers.size(); ++index) {
        if (index > 0)
            std::this_thread::sleep_for(sequence.apart);
        const int number = sequence.signalNumbers[index];
        toGroup ? process.signalGroup(number) : process.signal(number);
    }
}

const int handledSignals[] = {SIGHUP, SIGINT, SIGTERM};

// Long enough for an end the signals would force to show: the end they
// forced came within 10 ms.
constexpr auto forcedEndWindow = 500ms;

TEST(ApplicationSignals, EachEndsTheApplicationAsQuitDoesAndTheFetchedPagesAreSaved) {
    constexpr int quickPages = 20;
    struct Case {
        int signalNumber;
        // Chromium renders the pages, as a first audit does: the renders
        // under way are stopped too.
        bool render;
    };
    for (const Case& row :
         {Case{SIGTERM, false}, Case{SIGINT, false}, Case{SIGHUP, false}, Case{SIGTERM, true}}) {
        SCOPED_TRACE(std::string(strsignal(row.signalNumber)) + (row.render ? ", rendered" : ""));
        testing::LocalHTTPServer site;
        routeSlowSite(site, quickPages);
        if (row.render)
            testing::holdBrowserSlot();
        LaunchedApplication app;
        const std::string scanID = app.scanUntilFetched(site.url("/"), quickPages + 1, row.render);
        ASSERT_FALSE(scanID.empty());

        app.process->signal(row.signalNumber);
        expectEndedAndSaved(app, scanID, ScanStatus::interrupted, quickPages + 1);
        const auto store = openStore(app.database());
        EXPECT_EQ(store->scan(scanID).stopReason, "cancelled");
        if (row.render) {
            // Rendered for real: a missing browser fails the row.
            const std::vector<PageSnapshot> pages = store->pages(scanID);
            const auto rendered =
                std::count_if(pages.begin(), pages.end(),
                              [](const PageSnapshot& page) { return page.wasRendered(); });
            EXPECT_GE(rendered, quickPages + 1);
        }
    }
}

TEST(ApplicationSignals, MoreSignalsDuringTheCrawlLeaveTheShutdownToSaveThePages) {
    constexpr int quickPages = 20;
    struct Case {
        SignalSequence sequence;
        // A logout: the session's processes, a rendered first audit among them.
        bool toGroup = false;
        bool render = false;
    };
    std::vector<Case> cases;
    for (const SignalSequence& sequence : sequences)
        cases.push_back({sequence});
    cases.push_back({sequences[0], true, true});
    for (const Case& row : cases) {
        SCOPED_TRACE(std::string(row.sequence.name) +
                     (row.toGroup ? " to the process group, rendered" : ""));
        testing::LocalHTTPServer site;
        routeSlowSite(site, quickPages);
        if (row.render)
            testing::holdBrowserSlot();
        LaunchedApplication app(row.toGroup);
        const std::string scanID = app.scanUntilFetched(site.url("/"), quickPages + 1, row.render);
        ASSERT_FALSE(scanID.empty());

        send(*app.process, row.sequence, row.toGroup);
        expectEndedAndSaved(app, scanID, ScanStatus::interrupted, quickPages + 1);
    }
}

TEST(ApplicationSignals, SignalsUntilTheLastMomentLeaveTheEndAsQuitMakesIt) {
    constexpr int quickPages = 5;
    testing::LocalHTTPServer site;
    routeSlowSite(site, quickPages);
    LaunchedApplication app;
    const std::string scanID = app.scanUntilFetched(site.url("/"), quickPages + 1);
    ASSERT_FALSE(scanID.empty());

    // Also after the save, while the process lets go of what is left.
    app.process->signal(SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + endLimit;
    for (int round = 0; !app.process->waitForEnd(0ms); ++round) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "it never ended";
        app.process->signal(handledSignals[round % 3]);
        std::this_thread::sleep_for(200us);
    }
    expectEndedAndSaved(app, scanID, ScanStatus::interrupted, quickPages + 1);
}

TEST(ApplicationSignals, SignalsWhileAScanSavesLeaveItToFinish) {
    constexpr int quickPages = 5;
    for (const SignalSequence& sequence : sequences) {
        SCOPED_TRACE(sequence.name);
        testing::LocalHTTPServer site;
        PageGate gate;
        routeSlowSite(site, quickPages, gate.waiter());
        LaunchedApplication app;
        const std::string scanID = app.scanUntilFetched(site.url("/"), quickPages + 1);
        ASSERT_FALSE(scanID.empty());
        {
            // The scan's save waits for this write lock (within the store's
            // five seconds), so the signals come while it runs.
            SQLiteConnection holder(app.database());
            holder.execute("BEGIN IMMEDIATE");
            gate.open();
            ASSERT_TRUE(app.waitWhileRunning(
                [&] { return app.phase(scanID) == std::optional<std::string>("saving"); },
                scanLimit))
                << "the scan never reached its save";

            send(*app.process, sequence);
            const std::optional<int> early = app.process->waitForEnd(forcedEndWindow);
            EXPECT_FALSE(early) << describeEnd(early);
            holder.execute("ROLLBACK");
        }
        // The crawl had ended: the scan is complete, its last page with it.
        expectEndedAndSaved(app, scanID, ScanStatus::completed, quickPages + 2);
    }
}

TEST(ApplicationSignals, SignalsAfterTheFirstLeaveTheShutdownSaveToFinish) {
    testing::LocalHTTPServer site;
    routeSlowSite(site, 5);
    LaunchedApplication app;
    const std::string scanID = app.scanUntilFetched(site.url("/"), 6);
    ASSERT_FALSE(scanID.empty());

    {
        // The save waits for this write lock, so the shutdown cannot finish
        // before the later signals arrive.
        SQLiteConnection holder(app.database());
        holder.execute("BEGIN IMMEDIATE");
        app.process->signal(SIGTERM);
        // The MCP server goes with the model, just before the engine saves.
        EXPECT_TRUE(app.waitWhileRunning([&] { return !acceptsConnections(app.port); }, endLimit));
        // Whatever comes now, nothing forces an end; SIGKILL is the way to one.
        for (const SignalSequence& sequence : sequences)
            send(*app.process, sequence);
        const std::optional<int> early = app.process->waitForEnd(forcedEndWindow);
        EXPECT_FALSE(early) << describeEnd(early);
        holder.execute("ROLLBACK");
    }
    expectEndedAndSaved(app, scanID, ScanStatus::interrupted, 6);
}

// --- Agents at work as the application ends ---------------------------------

// Eight agents calling tools as fast as they can, each over a keep-alive
// connection of its own (a new one when the last closed, as clients do),
// until told to stop: list_scans, get_scan_summary of the running scan,
// get_seo_issues and verify_urls of a finished one, and scan_website of the
// running site and of addresses beside it. What the end answered them is
// kept: the scans they were told of, and the refusals that say Vantorel is
// quitting.
class BusyAgents {
public:
    static constexpr int count = 8;

    struct Work {
        std::string finishedScan;
        std::string finishedPage;
        std::string runningScan;
        std::string runningSite;
    };

    BusyAgents(std::uint16_t port, Work work)
        : m_port(port)
        , m_work(std::move(work)) {
        for (int agent = 0; agent < count; ++agent)
            m_agents.emplace_back([this, agent] { callWithoutPause(agent); });
    }
    ~BusyAgents() { stop(); }
    BusyAgents(const BusyAgents&) = delete;
    BusyAgents& operator=(const BusyAgents&) = delete;

    void stop() {
        m_stopping = true;
        for (std::thread& agent : m_agents) {
            if (agent.joinable())
                agent.join();
        }
    }
    // Waits until the agents have had `calls` answers in all.
    bool waitForAnswers(int calls, std::chrono::seconds limit) const {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (m_answers < calls && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(10ms);
        return m_answers >= calls;
    }
    int answers() const { return m_answers; }
    int quittingAnswers() const { return m_quitting; }
    std::set<std::string> scansStarted() const {
        const std::lock_guard lock(m_mutex);
        return m_scans;
    }

private:
    std::pair<std::string, nlohmann::json> call(int agent, int turn) const {
        const std::string site = m_work.runningSite;
        switch (turn % 5) {
        case 0:
            return {"list_scans", nlohmann::json::object()};
        case 1:
            return {"get_scan_summary", {{"scan_id", m_work.runningScan}}};
        case 2:
            return {"get_seo_issues", {{"scan_id", m_work.finishedScan}, {"limit", 50}}};
        case 3:
            // The running site, or a page of it: a scan of its own, within the limit of two.
            return {"scan_website",
                    {{"url", turn % 2 ? site : site + "page?n=" + Text::integerText(agent)}}};
        default:
            return {"verify_urls",
                    {{"urls", {m_work.finishedPage}}, {"scan_id", m_work.finishedScan}}};
        }
    }

    void callWithoutPause(int agent) {
        std::unique_ptr<testing::RawHTTPClient> connection;
        std::string session;
        for (int turn = agent; !m_stopping; ++turn) {
            if (!connection || !connection->isConnected()) {
                connection = std::make_unique<testing::RawHTTPClient>(
                    m_port, false, testing::RawHTTPClient::IfRefused::allow);
                if (!connection->isConnected()) {
                    std::this_thread::sleep_for(5ms);
                    continue;
                }
            }
            if (session.empty()) {
                connection->send(testing::rawPost(m_port, testing::rpcMessage("initialize")));
                const auto answer = connection->readResponse(30s);
                if (!answer || !answer->headers.contains("mcp-session-id")) {
                    connection.reset();
                    continue;
                }
                session = answer->headers.at("mcp-session-id");
            }
            const auto [tool, arguments] = call(agent, turn);
            const nlohmann::json params = {{"name", tool}, {"arguments", arguments}};
            connection->send(testing::sessionPost(m_port, session, "tools/call", params.dump()));
            const auto answer = connection->readResponse(60s);
            const bool closing = answer && answer->headers.contains("connection") &&
                                 answer->headers.at("connection") == "close";
            if (!answer || closing)
                connection.reset();
            if (!answer)
                continue;
            ++m_answers;
            record(tool, *answer);
        }
    }

    void record(const std::string& tool, const testing::RawResponse& answer) {
        const auto body = nlohmann::json::parse(answer.body, nullptr, false);
        if (!body.is_object() || !body.contains("result"))
            return;
        const nlohmann::json structured =
            body["result"].value("structuredContent", nlohmann::json());
        if (!structured.is_object())
            return;
        // A scan's own "error" is null.
        const auto error = structured.find("error");
        if (error != structured.end() && error->is_string() &&
            *error == ScanEngineError::applicationQuitting().description())
            ++m_quitting;
        const auto scanID = structured.find("scan_id");
        if (tool != "scan_website" || scanID == structured.end() || !scanID->is_string())
            return;
        const std::lock_guard lock(m_mutex);
        m_scans.insert(scanID->get<std::string>());
    }

    const std::uint16_t m_port;
    const Work m_work;
    std::atomic<bool> m_stopping{false};
    std::atomic<int> m_answers{0};
    std::atomic<int> m_quitting{0};
    mutable std::mutex m_mutex;
    std::set<std::string> m_scans;
    std::vector<std::thread> m_agents;
};

// A race that shows in one round of several needs rounds: a few by
// default, more by hand (VANTOREL_END_ROUNDS=50).
int endRounds() {
    const char* rounds = std::getenv("VANTOREL_END_ROUNDS");
    return rounds ? static_cast<int>(Text::parseInteger(rounds).value_or(2)) : 2;
}

// The application scans a site that never ends while eight agents call
// tools as fast as they can; then `end` ends it. Every round: exit 0 (no
// worker left running into the process's exit), no scan row running,
// every scan an agent was told of stored as it ended; the refusals that say
// Vantorel is quitting are added to `refused`.
void endWhileAgentsCallTools(const std::function<void(LaunchedApplication&)>& end,
                             const std::string& platform, int& refused) {
    testing::LocalHTTPServer finished;
    PageGate open;
    open.open();
    routeSlowSite(finished, 3, open.waiter());
    testing::LocalHTTPServer running;
    routeSlowSite(running, 20);
    LaunchedApplication app(false, platform);
    ASSERT_TRUE(app.waitWhileRunning([&] { return acceptsConnections(app.port); }, startLimit));
    BusyAgents::Work work;
    work.finishedScan = app.startScan(finished.url("/"));
    ASSERT_FALSE(work.finishedScan.empty());
    ASSERT_TRUE(app.waitWhileRunning([&] { return !app.phase(work.finishedScan); }, scanLimit));
    work.finishedPage = finished.url("/page?n=1");
    work.runningSite = running.url("/");
    work.runningScan = app.scanUntilFetched(work.runningSite, 5);
    ASSERT_FALSE(work.runningScan.empty());

    BusyAgents agents(app.port, work);
    ASSERT_TRUE(agents.waitForAnswers(60, scanLimit)) << agents.answers() << " answers";
    end(app);
    const std::optional<int> ended = app.process->waitForEnd(endLimit);
    agents.stop();
    ASSERT_TRUE(ended && WIFEXITED(*ended) && WEXITSTATUS(*ended) == 0) << describeEnd(ended);
    EXPECT_EQ(app.sanitizerReports(), "");
    refused += agents.quittingAnswers();

    SQLiteConnection check(app.database());
    EXPECT_EQ(check.query("PRAGMA integrity_check").at(0).values.at(0), SQLiteValue::text("ok"));
    EXPECT_EQ(check.query("SELECT id FROM scans WHERE status = 'running'").size(), 0u);
    const auto store = openStore(app.database());
    std::set<std::string> told = agents.scansStarted();
    told.insert(work.runningScan);
    for (const std::string& scanID : told) {
        SCOPED_TRACE(scanID);
        const ScanRecord scan = store->scan(scanID);
        EXPECT_NE(scan.status, ScanStatus::running);
        if (scan.status == ScanStatus::interrupted) {
            EXPECT_EQ(scan.stopReason, "cancelled");
        }
    }
    const ScanRecord kept = store->scan(work.runningScan);
    EXPECT_EQ(kept.status, ScanStatus::interrupted);
    ASSERT_TRUE(kept.summary);
    EXPECT_GE(kept.summary->pagesAnalyzed, 5);
}

TEST(ApplicationSignals, AgentsCallingToolsWithoutPauseLeaveTheEndToExitCleanly) {
    const struct {
        const char* name;
        std::vector<int> signalNumbers;
    } ends[] = {{"SIGTERM", {SIGTERM}}, {"TERM then HUP", {SIGTERM, SIGHUP}}};
    for (const auto& row : ends) {
        int refused = 0;
        for (int round = 0; round < endRounds(); ++round) {
            SCOPED_TRACE(std::string(row.name) + ", round " + Text::integerText(round + 1));
            endWhileAgentsCallTools(
                [&](LaunchedApplication& app) {
                    for (const int number : row.signalNumbers)
                        app.process->signal(number);
                },
                "offscreen", refused);
            if (::testing::Test::HasFatalFailure())
                return;
        }
        std::cout << row.name << ": " << refused << " tool calls refused as Vantorel quit in "
                  << endRounds() << " rounds\n";
    }
}

// A scan_website that waits for the database (another program holds its
// write lock) as the end begins is refused as Vantorel quits, and leaves no
// row behind; the running scan is saved as the end saves it.
TEST(ApplicationSignals, AScanAskedForAsTheEndBeginsIsRefusedAsVantorelQuits) {
    testing::LocalHTTPServer running;
    routeSlowSite(running, 5);
    testing::LocalHTTPServer asked;
    routeSlowSite(asked, 5);
    LaunchedApplication app;
    const std::string scanID = app.scanUntilFetched(running.url("/"), 6);
    ASSERT_FALSE(scanID.empty());
    {
        SQLiteConnection holder(app.database());
        holder.execute("BEGIN IMMEDIATE");
        auto starting = std::async(std::launch::async, [&] {
            return app.callTool("scan_website", {{"url", asked.url("/")}});
        });
        std::this_thread::sleep_for(500ms);
        app.process->signal(SIGTERM);
        std::this_thread::sleep_for(1s);
        holder.execute("ROLLBACK");
        const nlohmann::json answer = starting.get();
        ASSERT_TRUE(answer.is_object()) << "no answer";
        EXPECT_EQ(answer.value("error", nlohmann::json()),
                  ScanEngineError::applicationQuitting().description())
            << answer.dump();
    }
    expectEndedAndSaved(app, scanID, ScanStatus::interrupted, 6);
    const auto store = openStore(app.database());
    EXPECT_EQ(store->scans(std::nullopt, std::nullopt, 10).size(), 1u);
}

// Another program holds the database's write lock through the end for 8 s,
// past the store's usual five: the end's save waits for it and keeps the
// pages.
TEST(ApplicationSignals, AnEndsSaveThatAnotherProgramHoldsForSecondsKeepsThePages) {
    testing::LocalHTTPServer site;
    routeSlowSite(site, 5);
    LaunchedApplication app;
    const std::string scanID = app.scanUntilFetched(site.url("/"), 6);
    ASSERT_FALSE(scanID.empty());
    {
        SQLiteConnection holder(app.database());
        holder.execute("BEGIN IMMEDIATE");
        app.process->signal(SIGTERM);
        std::this_thread::sleep_for(8s);
        EXPECT_FALSE(app.process->waitForEnd(0ms)) << "the end did not wait for the lock";
        holder.execute("ROLLBACK");
    }
    expectEndedAndSaved(app, scanID, ScanStatus::interrupted, 6);
}

class ApplicationQuit : public testing::RealDisplayTest {};

// Ctrl+Q in the application's main window, once it is shown and active.
void quitFromTheKeyboard(LaunchedApplication& app) {
    constexpr const char* keySender = "/usr/bin/xdotool";
    const std::string windows =
        testing::commandOutput({keySender, "search", "--sync", "--onlyvisible", "--pid",
                                Text::integerText(app.process->pid())});
    testing::commandOutput(
        {keySender, "windowactivate", "--sync", windows.substr(0, windows.find('\n'))});
    testing::commandOutput({keySender, "key", "ctrl+q"});
}

// Quit (Ctrl+Q) in the main window, as the person at the computer ends it.
TEST_F(ApplicationQuit, AgentsCallingToolsWithoutPauseLeaveQuitToExitCleanly) {
    if (reportedFromRealDisplay())
        return;
    int refused = 0;
    for (int round = 0; round < endRounds(); ++round) {
        SCOPED_TRACE("round " + Text::integerText(round + 1));
        endWhileAgentsCallTools(quitFromTheKeyboard, "xcb", refused);
        if (HasFatalFailure())
            return;
    }
    std::cout << "Quit: " << refused << " tool calls refused as Vantorel quit in " << endRounds()
              << " rounds\n";
}

} // namespace
} // namespace vantorel
