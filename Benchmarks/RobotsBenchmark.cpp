#include <VantorelCore/Robots/RobotsTxt.h>

#include <benchmark/benchmark.h>
#include <string>

// robots.txt is parsed once per origin and asked before every fetch, so both
// the parse of a file at Google's 500 KiB limit and the verdict must stay
// fast, also on hostile files: one huge wildcard rule, or thousands of rules.
namespace {

using vantorel::RobotsTxt;
using vantorel::URL;

// A realistic file: many groups of short rules, comments and sitemaps.
std::string typicalFile(std::size_t size) {
    std::string text;
    for (int group = 0; text.size() < size; ++group) {
        text += "# section " + std::to_string(group) + "\nUser-agent: bot" + std::to_string(group) +
                "\nUser-agent: *\nCrawl-delay: 2\n";
        for (int rule = 0; rule < 20; ++rule)
            text += (rule % 3 ? "Disallow: /private/" : "Allow: /public/*.html$") +
                    std::to_string(rule) + "/\n";
        text += "Sitemap: https://example.com/sitemap-" + std::to_string(group) + ".xml\n";
    }
    text.resize(size);
    return text;
}

std::string wildcardRule(std::size_t size) {
    std::string text = "User-agent: *\nDisallow: /";
    while (text.size() < size)
        text += "a*";
    text.resize(size);
    return text;
}

void parseTypicalFile(benchmark::State& state) {
    const std::string body = typicalFile(RobotsTxt::maxBytes);
    for (auto _ : state)
        benchmark::DoNotOptimize(RobotsTxt::fromData(body, RobotsTxt::maxBytes));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
}
BENCHMARK(parseTypicalFile)->Unit(benchmark::kMillisecond);

// A 1 MiB body: the first 500 KiB parsed, the rest scanned for ignored rules.
void parseWithTail(benchmark::State& state) {
    const std::string body = typicalFile(1'048'576);
    for (auto _ : state)
        benchmark::DoNotOptimize(RobotsTxt::fromData(body, RobotsTxt::maxBytes));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
}
BENCHMARK(parseWithTail)->Unit(benchmark::kMillisecond);

void parseOneWildcardLine(benchmark::State& state) {
    const std::string body = wildcardRule(RobotsTxt::maxBytes);
    for (auto _ : state)
        benchmark::DoNotOptimize(RobotsTxt::fromData(body, RobotsTxt::maxBytes));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
}
BENCHMARK(parseOneWildcardLine)->Unit(benchmark::kMillisecond);

void verdictTypical(benchmark::State& state) {
    const auto robots = RobotsTxt::fromText(
        "User-agent: *\nDisallow: /private/\nDisallow: /*?sessionid=\nAllow: /private/open/\n"
        "Disallow: /*.pdf$\nUser-agent: googlebot\nDisallow: /nogoogle/\n");
    const auto url = *URL::parse("https://example.com/private/open/page.html?x=1");
    for (auto _ : state)
        benchmark::DoNotOptimize(robots.verdict(url, vantorel::SearchCrawler::googlebot));
}
BENCHMARK(verdictTypical);

// The argument is the path length; the rule fills the whole parse limit.
void verdictLongWildcardRule(benchmark::State& state) {
    const auto robots = RobotsTxt::fromData(wildcardRule(RobotsTxt::maxBytes), RobotsTxt::maxBytes);
    const auto url = *URL::parse("https://example.com/" + std::string(state.range(0), 'a'));
    for (auto _ : state)
        benchmark::DoNotOptimize(robots.isAllowed(url, "vantorel"));
}
BENCHMARK(verdictLongWildcardRule)
    ->Arg(100)
    ->Arg(8192)
    ->Arg(200'000)
    ->Unit(benchmark::kMicrosecond);

// A long literal piece that nearly matches at every place of a long path.
void verdictLongLiteralPiece(benchmark::State& state) {
    const auto robots = RobotsTxt::fromText("User-agent: *\nDisallow: /*" +
                                            std::string(state.range(0), 'a') + "b\n");
    const auto url = *URL::parse("https://example.com/" + std::string(4 * state.range(0), 'a'));
    for (auto _ : state)
        benchmark::DoNotOptimize(robots.isAllowed(url, "vantorel"));
}
BENCHMARK(verdictLongLiteralPiece)->Arg(1000)->Arg(50'000)->Unit(benchmark::kMicrosecond);

void verdictManyRules(benchmark::State& state) {
    const auto robots = RobotsTxt::fromData(typicalFile(RobotsTxt::maxBytes), RobotsTxt::maxBytes);
    const auto url = *URL::parse("https://example.com/public/page.html");
    for (auto _ : state)
        benchmark::DoNotOptimize(robots.isAllowed(url, "vantorel"));
}
BENCHMARK(verdictManyRules)->Unit(benchmark::kMicrosecond);

} // namespace
