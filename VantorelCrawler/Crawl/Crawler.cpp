#include <VantorelCore/Support/Cancelled.h>
#include <VantorelCrawler/Crawl/Crawler.h>
#include <VantorelCrawler/Crawl/SitemapParserReader.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>

namespace vantorel {

Crawler::Crawler(CrawlConfiguration configuration_, std::shared_ptr<HTTPTransport> transport_,
                 std::shared_ptr<HTMLRenderer> renderer_, SleepFunction sleep_,
                 std::shared_ptr<HTTPTransport> resourceTransport_)
    : configuration(std::move(configuration_))
    , transport(std::move(transport_))
    , resourceTransport(resourceTransport_ ? std::move(resourceTransport_) : transport)
    , renderer(std::move(renderer_))
    , sleep(sleep_ ? std::move(sleep_) : SleepFunction(&Crawler::standardSleep))
    , clock(std::make_shared<SystemClock>())
    , sitemapReader(std::make_shared<SitemapParserReader>()) {}

void Crawler::standardSleep(double seconds, std::stop_token stop) {
    if (stop.stop_requested())
        throw Cancelled();
    if (!(seconds > 0))
        return;
    seconds = std::min(seconds, 3600.0);
    const auto until = std::chrono::steady_clock::now() +
                       std::chrono::nanoseconds(static_cast<std::int64_t>(seconds * 1e9));
    std::mutex mutex;
    std::condition_variable_any woken;
    std::unique_lock lock(mutex);
    // Returns early only on a stop request: nothing else notifies.
    woken.wait_until(lock, stop, until, [] { return false; });
    if (stop.stop_requested())
        throw Cancelled();
}

} // namespace vantorel
