// Render time per page in headless Chromium, from slot to result: a static
// page (the floor of load, settle and two serialisations) and a page whose
// script builds its content. The browser starts once, before timing.

#include <Tests/Support/ChromiumTesting.h>
#include <VantorelCrawler/Render/ChromiumRenderer.h>

#include <benchmark/benchmark.h>
#include <memory>
#include <string>

namespace {

vantorel::ChromiumRenderer& renderer() {
    static const auto shared = [] {
        auto started = vantorel::testing::offlineRenderer();
        started->render("<p>warm up</p>", *vantorel::URL::parse("https://www.example.com/"), {});
        return started;
    }();
    return *shared;
}

void renderPage(benchmark::State& state, const std::string& html) {
    auto& chromium = renderer();
    const auto base = *vantorel::URL::parse("https://www.example.com/page");
    for (auto _ : state) {
        const auto document = chromium.renderDocument(html, base, {});
        benchmark::DoNotOptimize(document.html.size());
    }
    state.SetItemsProcessed(state.iterations());
}

void staticPage(benchmark::State& state) {
    std::string html = "<!doctype html><html><head><title>Static</title></head><body>";
    for (int i = 0; i < 200; ++i)
        html += "<p>Paragraph " + std::to_string(i) + " with <a href=\"/l" + std::to_string(i) +
                "\">a link</a>.</p>";
    renderPage(state, html + "</body></html>");
}

void scriptedPage(benchmark::State& state) {
    renderPage(state,
               R"(<!doctype html><html><head><title>App</title></head><body><div id="app"></div>
<script>
  const app = document.getElementById('app');
  for (let i = 0; i < 500; ++i) {
    const item = document.createElement('article');
    item.innerHTML = '<h2>Item ' + i + '</h2><p>Generated text for item ' + i + '.</p>';
    app.appendChild(item);
  }
  document.title = 'App with 500 items';
</script></body></html>)");
}

BENCHMARK(staticPage)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5);
BENCHMARK(scriptedPage)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5);

} // namespace
