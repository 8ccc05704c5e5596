#include <VantorelCore/JSON/JSONText.h>
#include <VantorelCrawler/Render/DevToolsConnection.h>

#include <chrono>
#include <fcntl.h>
#include <future>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace vantorel {
namespace {

using namespace std::chrono_literals;

TEST(DevToolsConnection, RepairsOnlyUnpairedSurrogateEscapes) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {R"({"t":"\ud800"})", R"({"t":"\uFFFD"})"},
        {R"({"t":"\uDC00x"})", R"({"t":"\uFFFDx"})"},
        {R"({"t":"\ud83d\ude00"})", R"({"t":"\ud83d\ude00"})"},
        {R"({"t":"\ud83d\u0041"})", R"({"t":"\uFFFD\u0041"})"},
        {R"({"t":"\ude00\ud83d"})", R"({"t":"\uFFFD\uFFFD"})"},
        {R"({"t":"\\ud800"})", R"({"t":"\\ud800"})"},
        {R"({"t":"\\\ud800"})", R"({"t":"\\\uFFFD"})"},
        {R"({"t":"\u00e9\n\"q\""})", R"({"t":"\u00e9\n\"q\""})"},
        {R"({"t":"\ud8)", R"({"t":"\ud8)"},
    };
    for (const auto& [input, expected] : cases) {
        SCOPED_TRACE(input);
        EXPECT_EQ(repairSurrogateEscapes(input), expected);
    }
    const auto repaired = parseUntrustedJSON(repairSurrogateEscapes(R"({"title":"a\ud800b"})"));
    ASSERT_TRUE(repaired);
    EXPECT_EQ((*repaired)["title"].get<std::string>(), "a\xEF\xBF\xBD"
                                                       "b");
}

// A stand-in browser on the other ends of the two pipes.
class FakeBrowser {
public:
    FakeBrowser() {
        int commands[2];
        int replies[2];
        EXPECT_EQ(pipe2(commands, O_CLOEXEC), 0);
        EXPECT_EQ(pipe2(replies, O_CLOEXEC), 0);
        m_commandsIn = commands[0];
        toBrowser = commands[1];
        fromBrowser = replies[0];
        m_repliesOut = replies[1];
    }
    ~FakeBrowser() {
        close(m_commandsIn);
        if (m_repliesOut >= 0)
            close(m_repliesOut);
    }

    // The next command the client sent.
    Json nextCommand() {
        std::string message;
        char c;
        while (read(m_commandsIn, &c, 1) == 1 && c != '\0')
            message += c;
        return parseUntrustedJSON(message).value_or(Json());
    }
    void send(const std::string& raw) {
        const std::string framed = raw + '\0';
        EXPECT_EQ(write(m_repliesOut, framed.data(), framed.size()),
                  static_cast<ssize_t>(framed.size()));
    }
    void hangUp() {
        close(m_repliesOut);
        m_repliesOut = -1;
    }

    int toBrowser = -1;
    int fromBrowser = -1;

private:
    int m_commandsIn = -1;
    int m_repliesOut = -1;
};

TEST(DevToolsConnection, RoutesRepliesAndEventsAndSurvivesBadMessages) {
    FakeBrowser browser;
    std::mutex mutex;
    std::vector<std::string> events;
    DevToolsConnection connection(
        browser.toBrowser, browser.fromBrowser,
        [&](const std::string& method, const Json& params, const std::string& session) {
            std::lock_guard lock(mutex);
            events.push_back(method + "/" + session + "/" + params.value("title", std::string()));
        });

    std::thread browserSide([&] {
        const Json command = browser.nextCommand();
        EXPECT_EQ(command["method"], "Runtime.evaluate");
        EXPECT_EQ(command["sessionId"], "S1");
        EXPECT_EQ(command["params"]["expression"], "1+1");
        browser.send("{not json");
        browser.send(
            R"({"method":"Page.titleChanged","sessionId":"S1","params":{"title":"x\ud800"}})");
        browser.send(R"({"id":999,"result":{}})"); // nobody asked
        browser.send(R"({"id":)" + command["id"].dump() +
                     R"(,"result":{"value":2},"sessionId":"S1"})");
        const Json failing = browser.nextCommand();
        browser.send(R"({"id":)" + failing["id"].dump() +
                     R"(,"error":{"code":-32601,"message":"'Nope.nope' wasn't found"}})");
    });

    const auto deadline = DevToolsConnection::Clock::now() + 5s;
    const auto reply =
        connection.call("Runtime.evaluate", Json{{"expression", "1+1"}}, "S1", deadline);
    ASSERT_TRUE(reply);
    EXPECT_TRUE(reply->ok);
    EXPECT_EQ(reply->result["value"], 2);
    const auto error = connection.call("Nope.nope", Json::object(), "", deadline);
    ASSERT_TRUE(error);
    EXPECT_FALSE(error->ok);
    EXPECT_EQ(error->error, "'Nope.nope' wasn't found");
    browserSide.join();
    {
        std::lock_guard lock(mutex);
        EXPECT_EQ(events, (std::vector<std::string>{"Page.titleChanged/S1/x\xEF\xBF\xBD"}));
    }
    EXPECT_TRUE(connection.isOpen());
}

TEST(DevToolsConnection, WaitsEndAtTheDeadlineAStopOrAClosedLink) {
    FakeBrowser browser;
    DevToolsConnection connection(browser.toBrowser, browser.fromBrowser, nullptr);

    const auto start = DevToolsConnection::Clock::now();
    EXPECT_FALSE(connection.call("Slow.call", Json::object(), "", start + 200ms));
    EXPECT_GE(DevToolsConnection::Clock::now() - start, 200ms);

    // Stopped once the call is out: the browser has read the first call and this one.
    std::stop_source stop;
    std::thread stopper([&] {
        for (int read = 0; read < 2; ++read)
            browser.nextCommand();
        stop.request_stop();
    });
    EXPECT_FALSE(connection.call("Slow.call", Json::object(), "", start + 10s, stop.get_token()));
    stopper.join();

    browser.hangUp();
    EXPECT_FALSE(
        connection.call("Any.call", Json::object(), "", DevToolsConnection::Clock::now() + 10s));
    EXPECT_FALSE(connection.isOpen());
}

TEST(DevToolsConnection, AnEventHandlerMayEndTheLink) {
    // The browser's owner can let go of it from an event: the handler then
    // holds the last reference, and the link is destroyed on its own
    // reader thread.
    FakeBrowser browser;
    std::unique_ptr<DevToolsConnection> connection;
    std::promise<void> ended;
    connection = std::make_unique<DevToolsConnection>(
        browser.toBrowser, browser.fromBrowser,
        [&](const std::string&, const Json&, const std::string&) {
            // The handler itself goes with the link: nothing of it is used
            // after the reset.
            std::promise<void>* done = &ended;
            connection.reset();
            done->set_value();
        });
    browser.send(R"({"method":"Target.detachedFromTarget","params":{}})");
    ASSERT_EQ(ended.get_future().wait_for(5s), std::future_status::ready);
    // Our end of the command pipe is closed: the browser reads its end.
    EXPECT_TRUE(browser.nextCommand().is_null());
}

} // namespace
} // namespace vantorel
