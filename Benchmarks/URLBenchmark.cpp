#include <VantorelCore/Site/SiteURL.h>

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace {

// The link mix of a typical page: relative, root-relative, absolute,
// protocol-relative, fragments and other schemes, a few with spaces or
// non-ASCII characters that take the lenient path.
std::vector<std::string> makeHrefs(int count) {
    static const char* const patterns[] = {
        "/products/item-",
        "../category/page-",
        "https://Example.COM:443/blog/2024/post-",
        "//cdn.example.net/assets/img-",
        "?page=",
        "#section-",
        "mailto:info@example.com?subject=",
        "/search?q=caf\xC3\xA9 au lait&n=",
        "./a/./b/../c/d-",
        "https://user:pw@example.com/private/",
    };
    std::vector<std::string> hrefs;
    hrefs.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        hrefs.push_back(patterns[i % std::size(patterns)] + std::to_string(i));
    return hrefs;
}

// What the extractor does for every link of a page, and the crawler for
// every discovered URL: resolve against the page, then take the dedup key.
void resolveAndNormalize(benchmark::State& state) {
    const auto base = vantorel::URL::parse("https://example.com/shop/catalog/index.html?x=1");
    const auto hrefs = makeHrefs(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::size_t resolved = 0;
        for (const auto& href : hrefs) {
            if (const auto url = vantorel::SiteURL::resolve(href, *base)) {
                benchmark::DoNotOptimize(vantorel::SiteURL::normalizedString(*url));
                ++resolved;
            }
        }
        benchmark::DoNotOptimize(resolved);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(resolveAndNormalize)->Arg(1000)->Arg(10000);

} // namespace
