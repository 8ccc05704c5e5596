// Requests per second through one transport against the local test server,
// at the crawl's default concurrency (4) and its maximum (16), and the cost
// of a response head with 20,000 distinct names.

#include <Tests/Support/LocalHTTPServer.h>
#include <Tests/Support/ZlibCompression.h>
#include <VantorelCrawler/Transport/CurlTransport.h>

#include <benchmark/benchmark.h>
#include <memory>
#include <string>

namespace {

using vantorel::testing::LocalHTTPServer;
using vantorel::testing::Reply;

struct Site {
    LocalHTTPServer server;
    vantorel::CurlTransport transport{120};

    Site() {
        std::string page;
        while (page.size() < 20'000)
            page += "<p><a href=\"/item/" + std::to_string(page.size()) + "\">item</a></p>\n";
        server.route("/page", Reply::html(page));
        server.route("/gzip", Reply::html(page).gzipBody());
        server.route("/image.png", Reply::text(std::string(200'000, 'i'), "image/png"));
        // A hostile head: as many distinct names as libcurl lets through.
        Reply crowded = Reply::html("crowded");
        for (int i = 0; i < 20'000; ++i)
            crowded.header("x-" + std::to_string(i), "v");
        server.route("/crowded", crowded);
    }
};

Site& site() {
    static Site shared;
    return shared;
}

void fetch(benchmark::State& state, const char* path, bool counted) {
    Site& s = site();
    vantorel::HTTPRequest request{.url = *vantorel::URL::parse(s.server.url(path)),
                                  .userAgent = "VantorelBenchmark",
                                  .timeout = 20,
                                  .maxBodyBytes = 5 << 20,
                                  .deadline = 60,
                                  .acceptEncoding = std::string("gzip, deflate")};
    if (counted)
        request.resourceBody = vantorel::ResourceBodyPolicy::countIdentity;
    std::int64_t bytes = 0;
    for (auto _ : state) {
        const auto response = s.transport.get(request, {});
        bytes +=
            static_cast<std::int64_t>(response.body.size()) + response.countedBodyBytes.value_or(0);
        benchmark::DoNotOptimize(response.statusCode);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(bytes);
}

void pageRequests(benchmark::State& state) {
    fetch(state, "/page", false);
}
void gzipPageRequests(benchmark::State& state) {
    fetch(state, "/gzip", false);
}
void countedImageRequests(benchmark::State& state) {
    fetch(state, "/image.png", true);
}
void crowdedHeadRequests(benchmark::State& state) {
    fetch(state, "/crowded", false);
}

BENCHMARK(pageRequests)->Threads(4)->Threads(16)->UseRealTime();
BENCHMARK(gzipPageRequests)->Threads(4)->Threads(16)->UseRealTime();
BENCHMARK(countedImageRequests)->Threads(4)->Threads(16)->UseRealTime();
BENCHMARK(crowdedHeadRequests)->UseRealTime();

} // namespace
