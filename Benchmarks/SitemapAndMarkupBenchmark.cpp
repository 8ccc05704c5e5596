// The sitemap reader on the largest documents a crawl keeps (50,000 URLs as
// XML and as text), and the markup-position scan over a 5 MiB page.

#include <VantorelCrawler/Resources/MarkupPositionScan.h>
#include <VantorelCrawler/Sitemaps/SitemapParser.h>

#include <benchmark/benchmark.h>
#include <string>

namespace {

using namespace vantorel;

std::string xmlSitemap(int urls) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n";
    for (int i = 0; i < urls; ++i) {
        xml += "<url><loc>https://example.com/section/page-" + std::to_string(i) +
               "</loc><lastmod>2024-05-01T10:00:00+00:00</lastmod><priority>0.5</priority></url>\n";
    }
    return xml + "</urlset>\n";
}

std::string textSitemap(int urls) {
    std::string text;
    for (int i = 0; i < urls; ++i)
        text += "https://example.com/section/page-" + std::to_string(i) + "\n";
    return text;
}

void BM_ReadXMLSitemap(benchmark::State& state) {
    const auto body = xmlSitemap(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(SitemapParser::read(body, false, 52'428'800, std::nullopt));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_ReadXMLSitemap)->Arg(50'000)->Unit(benchmark::kMillisecond);

void BM_ReadTextSitemap(benchmark::State& state) {
    const auto body = textSitemap(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(SitemapParser::read(body, false, 52'428'800, std::nullopt));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_ReadTextSitemap)->Arg(60'000)->Unit(benchmark::kMillisecond);

void BM_ScanMarkupPositions(benchmark::State& state) {
    std::string page = "<!doctype html><html><head><link rel=canonical href=/x>"
                       "<meta name=robots content=index></head><body>";
    while (page.size() < 5 * 1024 * 1024)
        page +=
            "<div class=\"row\"><p>Some text with a <a href=\"/link\">link</a> in it.</p></div>\n";
    page += "<script type=\"application/ld+json\">{}</script></body></html>";
    for (auto _ : state)
        benchmark::DoNotOptimize(scanMarkupPositions(page));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page.size()));
}
BENCHMARK(BM_ScanMarkupPositions)->Unit(benchmark::kMillisecond);

} // namespace
