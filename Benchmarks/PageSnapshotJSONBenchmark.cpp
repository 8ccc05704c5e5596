#include <VantorelCore/Findings/FindingEvidence.h>
#include <VantorelCore/JSON/JSONText.h>
#include <VantorelCore/Page/PageSnapshot.h>
#include <VantorelCore/Text/Numbers.h>

#include <benchmark/benchmark.h>
#include <string>

namespace {

using vantorel::PageSnapshot;

// A page at the extractor's caps: 10,000 links, 1,000 images and headings.
PageSnapshot pageAtTheCaps() {
    PageSnapshot page{.url = "https://example.com/",
                      .finalURL = "https://example.com/",
                      .statusCode = 200,
                      .contentType = "text/html",
                      .title = "A large page"};
    for (int i = 0; i < 10'000; ++i) {
        const std::string number = vantorel::Text::integerText(i);
        page.links.push_back({.href = "https://example.com/section/page-" + number,
                              .nofollow = i % 7 == 0,
                              .source = vantorel::LinkSource::both,
                              .anchorText = "Link number " + number});
    }
    for (int i = 0; i < 1'000; ++i) {
        const std::string number = vantorel::Text::integerText(i);
        page.images.push_back(
            {.src = "https://example.com/images/" + number + ".jpg", .alt = "Image " + number});
        page.headings.push_back({.level = 1 + i % 6, .text = "Heading " + number});
    }
    return page;
}

void encodeSnapshotForStorage(benchmark::State& state) {
    const PageSnapshot page = pageAtTheCaps();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string stored = vantorel::writeJSON(page.toJSON(), {.escapeSlashes = true});
        bytes = stored.size();
        benchmark::DoNotOptimize(stored.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(encodeSnapshotForStorage)->Unit(benchmark::kMillisecond);

void decodeStoredSnapshot(benchmark::State& state) {
    const std::string stored =
        vantorel::writeJSON(pageAtTheCaps().toJSON(), {.escapeSlashes = true});
    for (auto _ : state)
        benchmark::DoNotOptimize(vantorel::decodeStoredJSON<PageSnapshot>(stored));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stored.size()));
}
BENCHMARK(decodeStoredSnapshot)->Unit(benchmark::kMillisecond);

// A finding's evidence column as the scale site's findings store it, read
// back as every read of findings does.
void decodeStoredEvidence(benchmark::State& state) {
    const std::optional<std::string> stored =
        R"({"items":[{"key":"status_code","label":"HTTP status","origin":"http_response",)"
        R"("role":"observed","type":"integer","value":404},{"key":"final_url","label":)"
        R"("URL of the final response","origin":"http_response","role":"observed","type":)"
        R"("url","value":"http://127.0.0.1:33131/missing/gone-0.html"},{"key":)"
        R"j("redirect_chain","label":"Redirect chain (each hop's URL, status and target)",)j"
        R"("origin":"redirect_chain","role":"observed","type":"records","value":[{"hop":1,)"
        R"("status":301,"target":"http://127.0.0.1:33131/missing/"}]}]})";
    for (auto _ : state)
        benchmark::DoNotOptimize(vantorel::FindingEvidence::fromJSONText(stored));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stored->size()));
}
BENCHMARK(decodeStoredEvidence);

} // namespace
