#include <Tests/Support/ChromiumTesting.h>
#include <Tests/Support/LocalHTTPServer.h>
#include <Tests/Support/TemporaryDirectory.h>
#include <VantorelCore/Support/Cancelled.h>
#include <VantorelCrawler/Render/ChromiumProcess.h>
#include <VantorelCrawler/Render/ChromiumRenderer.h>
#include <VantorelCrawler/Render/HTMLRenderFailure.h>

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <iterator>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <set>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace vantorel {
namespace {

using namespace std::chrono_literals;
using testing::LocalHTTPServer;
using testing::Reply;

// A public address. The document is served from memory, and the offline
// flags keep the browser from looking the name up for anything else.
const URL publicPage = *URL::parse("http://www.example.com/page");

std::string failureOf(HTMLRenderer& renderer, const std::string& html, const URL& base,
                      std::stop_token stop = {}) {
    try {
        renderer.renderDocument(html, base, std::move(stop));
    } catch (const HTMLRenderFailure& failure) {
        return failure.message();
    }
    ADD_FAILURE() << "the render did not fail";
    return {};
}

class ChromiumRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ChromiumProcess::findOnPath())
            << "Chromium is needed on PATH (scripts/bootstrap test installs it)";
    }

    // One browser serves the tests that run in this process.
    static ChromiumRenderer& shared() {
        static const auto renderer = testing::offlineRenderer();
        return *renderer;
    }

    RenderedDocument render(const std::string& html, const URL& base = publicPage) {
        return shared().renderDocument(html, base, {});
    }

    LocalHTTPServer server;
};

TEST_F(ChromiumRendererTest, RendersTheDocumentItsScriptsLeave) {
    const RenderedDocument document = render(R"(<!DOCTYPE html>
<html><head><title>served</title></head><body>
<script>
  document.title = 'changed';
  const p = document.createElement('p'); p.id = 'now'; p.textContent = 'written by script';
  document.body.appendChild(p);
  setTimeout(() => { document.getElementById('now').textContent = 'and changed later'; }, 100);
</script></body></html>)");
    EXPECT_TRUE(document.html.starts_with("<!DOCTYPE html><html>")) << document.html;
    EXPECT_NE(document.html.find("<title>changed</title>"), std::string::npos);
    EXPECT_NE(document.html.find(R"(<p id="now">and changed later</p>)"), std::string::npos);
    EXPECT_EQ(document.navigatedTo, std::nullopt);

    EXPECT_TRUE(
        render("<p>no doctype</p>").html.starts_with("<html><head></head><body><p>no doctype"));

    // The served text is already decoded; a meta charset must not decode it again.
    EXPECT_NE(
        render("<meta charset=\"windows-1252\"><p>caf\xC3\xA9</p>").html.find("<p>caf\xC3\xA9</p>"),
        std::string::npos);
    // Pages see an ordinary browser, not a headless one.
    const RenderedDocument agent =
        render("<body><script>document.body.dataset.agent = navigator.userAgent</script></body>");
    EXPECT_EQ(agent.html.find("Headless"), std::string::npos) << agent.html;
    EXPECT_NE(agent.html.find("Chrome/"), std::string::npos) << agent.html;
    EXPECT_EQ(shared().render("<b>text</b>", publicPage, {}),
              "<html><head></head><body><b>text</b></body></html>");
}

TEST_F(ChromiumRendererTest, ServesTheGivenHTMLWithoutFetchingIt) {
    server.route("/page", Reply::html("<p>the server's own copy</p>"));
    server.route("/pixel.png", Reply::text("png", "image/png"));
    server.route("/data", Reply::text("fetched", "text/plain"));
    server.route("/frame", Reply::html("<p>inner frame</p>"));
    // A page on a private host loads its own resources.
    const URL base = *URL::parse(server.url("/page"));
    const RenderedDocument document = render(R"(<p>the served copy</p><img src="/pixel.png">
<iframe src="/frame"></iframe>
<script>fetch('/data').then(r => r.text()).then(t => document.body.dataset.result = t);</script>)",
                                             base);
    EXPECT_NE(document.html.find("the served copy"), std::string::npos);
    EXPECT_EQ(document.html.find("the server's own copy"), std::string::npos);
    EXPECT_NE(document.html.find(R"(data-result="fetched")"), std::string::npos) << document.html;
    EXPECT_EQ(server.requestCount("/page"), 0u);
    EXPECT_EQ(server.requestCount("/pixel.png"), 1u);
    EXPECT_EQ(server.requestCount("/frame"), 1u);
}

TEST_F(ChromiumRendererTest, FramesAndWorkersSeeAnOrdinaryBrowserToo) {
    // localhost and 127.0.0.1 are different sites, so the frame runs in a
    // process of its own.
    server.route("/frame", Reply::html("<script>fetch('/from-frame?' + "
                                       "encodeURIComponent(navigator.userAgent))</script>"));
    const RenderedDocument document =
        render("<iframe src=\"http://localhost:" + std::to_string(server.port()) +
                   "/frame\"></iframe><script>new Worker(URL.createObjectURL(new Blob("
                   "[\"fetch('" +
                   server.url("/from-worker") + "')\"])))</script>",
               *URL::parse(server.url("/page")));
    ASSERT_TRUE(server.waitForRequests(3, 5s));
    std::set<std::string> seen;
    for (const auto& request : server.requests()) {
        seen.insert(request.path);
        EXPECT_EQ(request.header("user-agent").value_or("").find("Headless"), std::string::npos)
            << request.target << ": " << request.header("user-agent").value_or("");
        EXPECT_EQ(request.target.find("Headless"), std::string::npos) << request.target;
    }
    for (const char* path : {"/frame", "/from-frame", "/from-worker"})
        EXPECT_EQ(seen.count(path), 1u) << path;
}

TEST_F(ChromiumRendererTest, PublicPagesCannotReachPrivateHosts) {
    const std::string local = "127.0.0.1:" + std::to_string(server.port());
    const std::string html = R"js(<body>
<img src="http://)js" + local +
                             R"js(/image.png">
<img src="http://user@)js" + local +
                             R"js(/with-user.png">
<link rel="stylesheet" href="http://localhost:)js" +
                             std::to_string(server.port()) + R"js(/style.css">
<iframe src="http://)js" + local +
                             R"js(/frame"></iframe>
<script>
  // The document keeps changing until all three have answered, so that the
  // render waits for them however slowly workers start.
  let ticks = 0;
  const ticker = setInterval(() => document.body.dataset.ticks = ++ticks, 20);
  const answered = new Set();
  const log = (what) => {
    document.body.setAttribute('data-' + what, 'blocked');
    answered.add(what);
    if (answered.size === 3) clearInterval(ticker);
  };
  fetch('http://)js" + local +
                             R"js(/fetch').catch(() => log('fetch'));
  const socket = new WebSocket('ws://)js" +
                             local + R"js(/socket');
  socket.onerror = () => log('socket');
  const worker = new Worker(URL.createObjectURL(new Blob(
      ["fetch('http://)js" + local +
                             R"js(/worker').catch(() => postMessage('blocked'))"])));
  worker.onmessage = () => log('worker');
</script></body>)js";
    const RenderedDocument document = render(html);
    for (const char* attribute : {"data-fetch", "data-socket", "data-worker"})
        EXPECT_NE(document.html.find(std::string(attribute) + "=\"blocked\""), std::string::npos)
            << attribute << " in " << document.html;
    // Not even a connection reached the local server.
    EXPECT_EQ(server.connectionCount(), 0u);
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(ChromiumRendererTest, PagesGetNoSharedWorkers) {
    // A shared worker's requests are not reliably held for the checks, so
    // pages have none, in no frame: not even a connection is made.
    const std::string html =
        "<body><script>"
        "const frame = document.body.appendChild(document.createElement('iframe'));"
        "document.body.dataset.types = [typeof SharedWorker, "
        "typeof frame.contentWindow.SharedWorker].join();"
        "try { new frame.contentWindow.SharedWorker(URL.createObjectURL(new Blob("
        "[\"onconnect = () => fetch('" +
        server.url("/shared") +
        "')\"]))) } catch (e) { document.body.dataset.refused = e.name }"
        "</script></body>";
    const RenderedDocument document = render(html);
    EXPECT_NE(document.html.find(R"(data-types="undefined,undefined")"), std::string::npos)
        << document.html;
    EXPECT_NE(document.html.find(R"(data-refused="TypeError")"), std::string::npos)
        << document.html;
    EXPECT_EQ(server.connectionCount(), 0u);
}

// A UDP socket on the loopback address, to see whether datagrams arrive.
class UDPListener {
public:
    UDPListener() {
        m_fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
    }
    ~UDPListener() { close(m_fd); }
    std::uint16_t port() const { return m_port; }
    bool received(std::chrono::milliseconds wait) const {
        pollfd entry{m_fd, POLLIN, 0};
        return poll(&entry, 1, static_cast<int>(wait.count())) > 0;
    }

private:
    int m_fd = -1;
    std::uint16_t m_port = 0;
};

// `text` with every "{name}" replaced by its value.
std::string filledIn(std::string text,
                     const std::vector<std::pair<std::string, std::string>>& values) {
    for (const auto& [name, value] : values) {
        const std::string marker = "{" + name + "}";
        for (auto at = text.find(marker); at != std::string::npos;
             at = text.find(marker, at + value.size()))
            text.replace(at, marker.size(), value);
    }
    return text;
}

TEST_F(ChromiumRendererTest, PeerConnectionsCannotReachPrivateHosts) {
    // Nothing of this pauses as a request: STUN, TURN over TCP, remote
    // candidates and a WebTransport session all go straight to the network.
    UDPListener datagrams;
    const std::string page = filledIn(
        R"js(<script>
(async () => {
  const stun = new RTCPeerConnection({iceServers: [{urls: 'stun:127.0.0.1:{udp}'}]});
  stun.createDataChannel('x');
  await stun.setLocalDescription(await stun.createOffer());
  const turn = new RTCPeerConnection({iceServers: [
      {urls: 'turn:127.0.0.1:{tcp}?transport=tcp', username: 'u', credential: 'p'}]});
  turn.createDataChannel('x');
  await turn.setLocalDescription(await turn.createOffer());
  const a = new RTCPeerConnection(), b = new RTCPeerConnection();
  a.createDataChannel('x');
  await a.setLocalDescription(await a.createOffer());
  await b.setRemoteDescription(a.localDescription);
  await b.setLocalDescription(await b.createAnswer());
  await a.setRemoteDescription(b.localDescription);
  b.close();
  for (const candidate of ['candidate:1 1 tcp 2105524479 127.0.0.1 {tcp} typ host tcptype passive',
                           'candidate:2 1 udp 2122260223 127.0.0.1 {udp} typ host'])
    await a.addIceCandidate({sdpMid: '0', sdpMLineIndex: 0, candidate});
  try { new WebTransport('https://127.0.0.1:{udp}/session').closed.catch(() => {}); } catch (e) {}
  document.body.dataset.done = 'yes';
})();
</script>)js",
        {{"tcp", std::to_string(server.port())}, {"udp", std::to_string(datagrams.port())}});
    const RenderedDocument document = render(page);
    EXPECT_NE(document.html.find(R"(data-done="yes")"), std::string::npos) << document.html;
    EXPECT_FALSE(datagrams.received(500ms));
    EXPECT_EQ(server.connectionCount(), 0u);
}

TEST_F(ChromiumRendererTest, RecordsTheFirstNavigationAttempt) {
    const RenderedDocument document = render(R"(<p>served</p><script>
  setTimeout(() => {
    location.href = 'https://elsewhere.example/next#part';
    setTimeout(() => { location.href = 'https://second.example/'; }, 50);
  }, 20);
</script>)");
    // The served document stays; the crawler learns where the page wanted to go.
    EXPECT_NE(document.html.find("<p>served</p>"), std::string::npos);
    ASSERT_TRUE(document.navigatedTo);
    EXPECT_EQ(document.navigatedTo->absoluteString(), "https://elsewhere.example/next#part");

    // A redirect while the document is still being parsed.
    const RenderedDocument early = render(
        "<script>location.replace('https://user:pw@moved.example/here')</script><p>after</p>");
    ASSERT_TRUE(early.navigatedTo);
    EXPECT_EQ(early.navigatedTo->absoluteString(), "https://moved.example/here");

    // Only the first attempt counts, and it is reported only for http and https.
    const RenderedDocument mail = render(R"(<body><script>
  setTimeout(() => {
    location.href = 'mailto:someone@example.org';
    setTimeout(() => { location.href = 'https://after.example/'; }, 50);
  }, 20);
</script></body>)");
    EXPECT_EQ(mail.navigatedTo, std::nullopt);
}

TEST_F(ChromiumRendererTest, TheServedDocumentStaysWhenThePageLeaves) {
    // Like a web view that loads the document, the page has no history
    // to go back to.
    const RenderedDocument back =
        render("<p>served</p><script>document.body.dataset.length = history.length; "
               "setTimeout(() => history.back(), 20)</script>");
    EXPECT_NE(back.html.find("<p>served</p>"), std::string::npos) << back.html;
    EXPECT_NE(back.html.find(R"(data-length="1")"), std::string::npos) << back.html;
    EXPECT_EQ(back.navigatedTo, std::nullopt);

    // Navigations that need no request cannot be held back; the render
    // fails rather than return another document as the page's.
    for (const char* target : {"'about:blank'", "URL.createObjectURL(new Blob(['<p>other</p>'], "
                                                "{type: 'text/html'}))"}) {
        SCOPED_TRACE(target);
        EXPECT_EQ(
            failureOf(shared(),
                      std::string("<p>served</p><script>location.href = ") + target + "</script>",
                      publicPage),
            "Chromium could not render the page.");
    }
}

TEST_F(ChromiumRendererTest, AddressChangesWithoutNavigation) {
    const RenderedDocument pushed =
        render("<script>history.pushState({}, '', '/moved?x=1')</script>");
    ASSERT_TRUE(pushed.navigatedTo);
    EXPECT_EQ(pushed.navigatedTo->absoluteString(), "http://www.example.com/moved?x=1");

    EXPECT_EQ(render("<script>location.hash = 'section'</script>").navigatedTo, std::nullopt);
    EXPECT_EQ(render("<script>history.replaceState({}, '', '/page#top')</script>").navigatedTo,
              std::nullopt);
}

TEST_F(ChromiumRendererTest, NewWindowsAreNeitherOpenedNorRecorded) {
    const RenderedDocument document =
        render(R"(<a id="out" href="https://popup.example/" target="_blank">x</a>
<script>
  const opened = window.open('https://popup.example/window');
  document.body.dataset.opened = opened === null ? 'no' : 'yes';
  document.getElementById('out').click();
</script>)");
    EXPECT_NE(document.html.find(R"(data-opened="no")"), std::string::npos);
    EXPECT_EQ(document.navigatedTo, std::nullopt);
}

TEST_F(ChromiumRendererTest, DialogsDoNotHoldThePage) {
    const RenderedDocument document = render(R"(<body><script>
  alert('hello'); const answer = confirm('sure?');
  document.body.dataset.answer = String(answer);
</script></body>)");
    EXPECT_NE(document.html.find(R"(data-answer="false")"), std::string::npos) << document.html;
}

TEST_F(ChromiumRendererTest, LoneSurrogatesBecomeReplacementCharacters) {
    const RenderedDocument document = render("<script>document.title = 'a\\uD800b'</script>");
    EXPECT_NE(document.html.find("<title>a\xEF\xBF\xBD"
                                 "b</title>"),
              std::string::npos)
        << document.html;
}

TEST_F(ChromiumRendererTest, RendersSeveralPagesAtOnce) {
    std::vector<std::future<RenderedDocument>> renders;
    for (int i = 0; i < 4; ++i) {
        renders.push_back(std::async(std::launch::async, [this, i] {
            return render("<p>page " + std::to_string(i) + "</p>");
        }));
    }
    for (int i = 0; i < 4; ++i)
        EXPECT_NE(renders[i].get().html.find("<p>page " + std::to_string(i) + "</p>"),
                  std::string::npos);
}

TEST_F(ChromiumRendererTest, AStuckScriptDoesNotKeepItsSlot) {
    // Long enough that the render after the stuck one (which may have to
    // replace the browser) finishes on a loaded machine.
    const auto stuck = testing::offlineRenderer({.timeout = 6s, .maxConcurrent = 1});
    ChromiumRenderer& renderer = *stuck;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(failureOf(renderer, "<script>while (true) {}</script>", publicPage),
              "Rendering timed out after 6 seconds.");
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_GE(elapsed, 6s);
    // The one slot is free again and the browser still renders.
    EXPECT_NE(renderer.render("<p>next</p>", publicPage, {}).find("<p>next</p>"),
              std::string::npos);

    // A document that never settles runs into the same limit.
    EXPECT_EQ(failureOf(renderer,
                        "<script>setInterval(() => document.title = Math.random(), 50)</script>",
                        publicPage),
              "Rendering timed out after 6 seconds.");
}

TEST_F(ChromiumRendererTest, CancellationEndsTheRender) {
    // Each render below would run into its time limit (60 s, 15 s) without
    // the cancellation; the bound leaves room for a loaded machine.
    // Cancelling while the browser starts.
    {
        const auto fresh = testing::offlineRenderer({.timeout = 60s});
        std::stop_source stop;
        auto pending = std::async(std::launch::async, [&] {
            return fresh->renderDocument(
                "<script>setInterval(() => document.title = Math.random(), 50)</script>",
                publicPage, stop.get_token());
        });
        std::this_thread::sleep_for(50ms);
        const auto cancelledAt = std::chrono::steady_clock::now();
        stop.request_stop();
        EXPECT_THROW(pending.get(), Cancelled);
        EXPECT_LT(std::chrono::steady_clock::now() - cancelledAt, 10s);
    }
    // Cancelling a render in progress; the browser is up before the clock runs.
    EXPECT_NE(render("<p>before</p>").html.find("<p>before</p>"), std::string::npos);
    std::stop_source stop;
    auto pending = std::async(std::launch::async, [&] {
        return shared().renderDocument(
            "<script>setInterval(() => document.title = Math.random(), 50)</script>", publicPage,
            stop.get_token());
    });
    std::this_thread::sleep_for(1500ms);
    const auto cancelledAt = std::chrono::steady_clock::now();
    stop.request_stop();
    EXPECT_THROW(pending.get(), Cancelled);
    EXPECT_LT(std::chrono::steady_clock::now() - cancelledAt, 10s);
    EXPECT_NE(render("<p>after</p>").html.find("<p>after</p>"), std::string::npos);
}

// The folder a browser keeps its profile in, read from its command line.
std::filesystem::path profileFolderOf(pid_t browser) {
    std::ifstream file("/proc/" + std::to_string(browser) + "/cmdline");
    const std::string commandLine((std::istreambuf_iterator<char>(file)), {});
    // Chromium may set its process title, which joins its arguments with
    // spaces; the folder is made without one.
    const std::string flag = "--user-data-dir=";
    const auto start = commandLine.find(flag);
    if (start == std::string::npos)
        return {};
    const auto value = start + flag.size();
    return commandLine.substr(value,
                              commandLine.find_first_of(std::string(" \0", 2), value) - value);
}

// A render of a page that keeps changing until the test lets its fetch of
// /hold answer, so that it runs for as long as the test needs.
class HeldRender {
public:
    // Returns once the page waits for the answer.
    HeldRender(LocalHTTPServer& server, ChromiumRenderer& renderer) {
        server.route("/hold", [released = m_released](const testing::ServedRequest&) {
            released.wait();
            return Reply::text("released", "text/plain");
        });
        const std::size_t seen = server.requests().size();
        m_render = std::async(std::launch::async, [&renderer, url = server.url("/page")] {
            return renderer.renderDocument(R"(<body><script>
  let ticks = 0;
  const ticker = setInterval(() => document.body.dataset.ticks = ++ticks, 20);
  fetch('/hold').then(r => r.text()).then(t => {
    clearInterval(ticker);
    document.body.dataset.result = t;
  });
</script></body>)",
                                           *URL::parse(url), {});
        });
        EXPECT_TRUE(server.waitForRequests(seen + 1, 60s));
    }
    // Released first, so that the render can end.
    ~HeldRender() { release(); }

    RenderedDocument finish() {
        release();
        return m_render.get();
    }

private:
    void release() {
        if (!m_done)
            m_release.set_value();
        m_done = true;
    }

    std::promise<void> m_release;
    std::shared_future<void> m_released = m_release.get_future().share();
    bool m_done = false;
    std::future<RenderedDocument> m_render;
};

TEST_F(ChromiumRendererTest, TheBrowserEndsOnceIdleAndTheNextRenderStartsANewOne) {
    const auto renderer = testing::offlineRenderer({.timeout = 60s, .idleLimit = 200ms});
    const auto before = testing::childProcesses();
    std::filesystem::path profile;
    pid_t browser = 0;
    {
        HeldRender held(server, *renderer);
        const auto started = testing::childProcessesSince(before);
        ASSERT_EQ(started.size(), 1u);
        browser = started.front();
        profile = profileFolderOf(browser);
        ASSERT_FALSE(profile.empty());
        ASSERT_TRUE(std::filesystem::exists(profile));
        EXPECT_NE(held.finish().html.find(R"(data-result="released")"), std::string::npos);
    }

    // Process, helpers and profile go once the browser has been idle.
    EXPECT_TRUE(testing::eventually([&] { return testing::processGroupIsGone(browser); }));
    // The folder goes after the process is reaped, on the renderer's own thread.
    EXPECT_TRUE(testing::eventually([&] { return !std::filesystem::exists(profile); })) << profile;

    EXPECT_EQ(renderer->render("<p>again</p>", publicPage, {}),
              "<html><head></head><body><p>again</p></body></html>");
    EXPECT_TRUE(testing::eventually([&] { return testing::childProcessesSince(before).empty(); }));
}

TEST_F(ChromiumRendererTest, ARenderWithinTheIdleLimitKeepsTheBrowser) {
    auto renderer = testing::offlineRenderer({.idleLimit = std::chrono::hours(1)});
    const auto before = testing::childProcesses();
    ASSERT_NE(renderer->render("<p>first</p>", publicPage, {}).find("first"), std::string::npos);
    const auto started = testing::childProcessesSince(before);
    ASSERT_EQ(started.size(), 1u);
    const pid_t browser = started.front();
    ASSERT_NE(renderer->render("<p>second</p>", publicPage, {}).find("second"), std::string::npos);
    EXPECT_EQ(testing::childProcessesSince(before), started);

    // A renderer that goes while its browser waits out the limit takes the
    // browser with it at once.
    const std::filesystem::path profile = profileFolderOf(browser);
    const auto destroyedAt = std::chrono::steady_clock::now();
    renderer.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - destroyedAt, 30s);
    EXPECT_TRUE(testing::eventually([&] { return testing::processGroupIsGone(browser); }));
    EXPECT_FALSE(std::filesystem::exists(profile)) << profile;
}

TEST_F(ChromiumRendererTest, RendersBeginningAsTheIdleBrowserEndsGetAWorkingOne) {
    // Every moment without a render ends the browser. A render on the thread
    // that rendered last mostly begins before the browser is taken away; one
    // on a thread that starts only then mostly finds it ending or gone.
    const auto renderer = testing::offlineRenderer({.timeout = 60s, .idleLimit = 0s});
    for (int page = 0; page < 6; ++page) {
        SCOPED_TRACE(page);
        const std::string html = "<p>" + std::to_string(page) + "</p>";
        auto render = [&] { return renderer->render(html, publicPage, {}); };
        const std::string result =
            page % 2 == 0 ? render() : std::async(std::launch::async, render).get();
        EXPECT_EQ(result, "<html><head></head><body>" + html + "</body></html>");
    }
}

TEST_F(ChromiumRendererTest, StartsTheBrowserAgainAfterItDied) {
    const auto renderer = testing::offlineRenderer();
    ASSERT_NE(renderer->render("<p>first</p>", publicPage, {}).find("first"), std::string::npos);
    const auto browsers = testing::childProcesses();
    ASSERT_FALSE(browsers.empty());
    for (const pid_t pid : browsers)
        kill(pid, SIGKILL);
    std::this_thread::sleep_for(500ms);
    EXPECT_NE(renderer->render("<p>second</p>", publicPage, {}).find("second"), std::string::npos);
}

// PATH for one scope, then as it was.
class PathSetting {
public:
    explicit PathSetting(const std::string& value) {
        if (const char* path = std::getenv("PATH"))
            m_saved = path;
        setenv("PATH", value.c_str(), 1);
    }
    ~PathSetting() {
        if (m_saved)
            setenv("PATH", m_saved->c_str(), 1);
        else
            unsetenv("PATH");
    }
    PathSetting(const PathSetting&) = delete;
    PathSetting& operator=(const PathSetting&) = delete;

private:
    std::optional<std::string> m_saved;
};

// Without a browser that runs, every render fails with the launch's cause,
// so the user learns what to mend (install Chromium, put it on PATH).
TEST(ChromiumRendererUnavailable, EveryRenderFailsWithTheLaunchsCause) {
    const testing::TemporaryDirectory noBrowsers;
    const std::string notFound = "JavaScript rendering is unavailable: Chromium was not found.";
    const struct {
        const char* name;
        std::optional<std::filesystem::path> browserPath;
        std::string failure;
    } cases[] = {
        {"a path without a browser", "/nonexistent/chromium", notFound},
        {"none on PATH", std::nullopt, notFound},
        {"a program that is no browser", "/bin/true",
         "JavaScript rendering is unavailable: Chromium did not answer."},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const PathSetting path(noBrowsers.path().string());
        ChromiumRenderer renderer(ChromiumRenderer::Options{}, row.browserPath);
        for (int i = 0; i < 2; ++i) {
            const std::string failure = failureOf(renderer, "<p>x</p>", publicPage);
            EXPECT_EQ(failure, row.failure);
            EXPECT_TRUE(ChromiumRenderer::isUnavailableText(failure));
        }
    }
    ChromiumRenderer renderer(ChromiumRenderer::Options{}, "/nonexistent/chromium");
    EXPECT_EQ(failureOf(renderer, "<p>x</p>", *URL::parse("file:///etc/hosts")),
              "Chromium could not render the page.");
    EXPECT_FALSE(ChromiumRenderer::isUnavailableText("Chromium could not render the page."));
    EXPECT_FALSE(ChromiumRenderer::isUnavailableText(std::nullopt));
    EXPECT_TRUE(ChromiumRenderer::isUnavailableText(
        std::string(ChromiumRenderer::networkRulesUnavailableText)));
    EXPECT_EQ(ChromiumRenderer::timeoutText(15.9s), "Rendering timed out after 15 seconds.");
}

} // namespace
} // namespace vantorel
