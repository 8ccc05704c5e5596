#include <VantorelCore/PageFacts/LinkHeader.h>
#include <VantorelCore/PageFacts/RobotsDirectives.h>
#include <VantorelCore/PageFacts/ScriptNavigation.h>
#include <VantorelCore/PageFacts/ViewportContent.h>

#include <benchmark/benchmark.h>
#include <string>

// Page-supplied header and attribute values of growing size: the parsers must
// stay linear, so time per byte should not grow with the argument.
namespace {

void linkHeaderTargets(benchmark::State& state) {
    std::string value;
    while (value.size() < static_cast<std::size_t>(state.range(0)))
        value += "</p>; title=\"a, b; c\"; rel=\"alternate canonical\", ";
    for (auto _ : state)
        benchmark::DoNotOptimize(vantorel::LinkHeader::targets("canonical", value));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * value.size()));
}
BENCHMARK(linkHeaderTargets)->Arg(1 << 10)->Arg(64 << 10);

void robotsHeaderStatements(benchmark::State& state) {
    std::string value;
    for (std::int64_t i = 0; i < state.range(0); ++i)
        value +=
            i % 3 == 0 ? "googlebot: noindex, " : "unavailable_after: 25 Jun 2027 15:00:00 PST, ";
    const std::vector<std::string> headers{value};
    for (auto _ : state) {
        const vantorel::RobotsDirectives directives({}, headers);
        benchmark::DoNotOptimize(directives.conflicts(vantorel::SearchCrawler::googlebot));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * value.size()));
}
BENCHMARK(robotsHeaderStatements)->Arg(100)->Arg(5000);

// Every piece continues the first date, and every directive is distinct.
void robotsHostileLists(benchmark::State& state) {
    std::string dates = "unavailable_after: 2027";
    std::string distinct;
    for (std::int64_t i = 0; i < state.range(0); ++i) {
        dates += ", x";
        distinct += "max-snippet: " + std::to_string(i) + ", ";
    }
    const std::vector<std::string> headers{dates, distinct};
    for (auto _ : state) {
        const vantorel::RobotsDirectives directives({}, headers);
        benchmark::DoNotOptimize(directives.directivesFor(vantorel::SearchCrawler::bingbot));
    }
}
BENCHMARK(robotsHostileLists)->Arg(1000)->Arg(50000);

void viewportProperties(benchmark::State& state) {
    std::string content;
    while (content.size() < static_cast<std::size_t>(state.range(0)))
        content += "width = device-width, initial-scale = 1; ";
    for (auto _ : state)
        benchmark::DoNotOptimize(vantorel::ViewportContent(content));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * content.size()));
}
BENCHMARK(viewportProperties)->Arg(300)->Arg(16 << 10);

void scriptNavigationTargets(benchmark::State& state) {
    std::string script;
    while (script.size() < static_cast<std::size_t>(state.range(0)))
        script += "if (location == x) { mylocation = 'a'; } ";
    for (auto _ : state)
        benchmark::DoNotOptimize(vantorel::ScriptNavigation::targets(script));
}
BENCHMARK(scriptNavigationTargets)->Arg(1 << 10)->Arg(64 << 10);

} // namespace
