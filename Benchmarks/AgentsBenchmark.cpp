#include <VantorelCore/Agents/AICatalogSummary.h>
#include <VantorelCore/Agents/AgentDiscoveryFacts.h>
#include <VantorelCore/Agents/AgentReadinessReport.h>
#include <VantorelCore/Agents/AgentRegistry.h>
#include <VantorelCore/Agents/LinksetSummary.h>
#include <VantorelCore/Agents/LlmsTxtSummary.h>

#include <benchmark/benchmark.h>
#include <string>

namespace {

using vantorel::AgentDiscoveryFacts;

// An llms.txt as large as the crawl reads: sections of link lists with a
// few fenced examples and some non-ASCII text.
std::string llmsTxtAtTheLimit() {
    std::string body = "# Example Docs\n\n> Everything about the examples.\n\n";
    for (int section = 0;
         static_cast<std::int64_t>(body.size()) < AgentDiscoveryFacts::llmsTxtByteLimit - 200;
         ++section) {
        body += "## Section " + std::to_string(section) + " \u00E9t\u00E9\n";
        for (int link = 0; link < 20; ++link)
            body += "- [Page " + std::to_string(link) + "](https://example.com/docs/" +
                    std::to_string(section) + "/" + std::to_string(link) + "): notes\n";
        body += "```\n# not a heading\n```\n";
    }
    return body;
}

void summarizeLlmsTxt(benchmark::State& state) {
    const std::string body = llmsTxtAtTheLimit();
    for (auto _ : state)
        benchmark::DoNotOptimize(vantorel::LlmsTxtSummary::summarize(body, "text/markdown"));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
}
BENCHMARK(summarizeLlmsTxt)->Unit(benchmark::kMillisecond);

// A first line of half a megabyte: the whole-line cut and its character count.
void summarizeOneLongLine(benchmark::State& state) {
    const std::string body(static_cast<std::size_t>(AgentDiscoveryFacts::llmsTxtByteLimit), 'a');
    for (auto _ : state)
        benchmark::DoNotOptimize(vantorel::LlmsTxtSummary::summarize(body, "text/plain"));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
}
BENCHMARK(summarizeOneLongLine)->Unit(benchmark::kMillisecond);

std::string linksetAtTheLimit() {
    std::string body = R"({"linkset": [)";
    for (int context = 0;
         static_cast<std::int64_t>(body.size()) < AgentDiscoveryFacts::catalogByteLimit - 200;
         ++context) {
        body += R"({"anchor": "https://example.com/apis/)" + std::to_string(context) +
                R"(", "service-desc": [{"href": "https://example.com/openapi.json"}],)"
                R"( "service-doc": [{"href": "/docs"}, {"href": "/more"}]},)";
    }
    body += R"({}]})";
    return body;
}

void summarizeLinkset(benchmark::State& state) {
    const std::string body = linksetAtTheLimit();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            vantorel::LinksetSummary::summarize(body, "application/linkset+json"));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
}
BENCHMARK(summarizeLinkset)->Unit(benchmark::kMillisecond);

void summarizeAICatalog(benchmark::State& state) {
    std::string body = R"({"specVersion": "0.1", "entries": [)";
    while (static_cast<std::int64_t>(body.size()) < AgentDiscoveryFacts::catalogByteLimit - 200)
        body += R"({"type": "application/mcp-server-card+json", "url": "/mcp.json"},)";
    body += R"("last"]})";
    for (auto _ : state)
        benchmark::DoNotOptimize(vantorel::AICatalogSummary::summarize(body));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
}
BENCHMARK(summarizeAICatalog)->Unit(benchmark::kMillisecond);

// The readiness report over a robots.txt with a group for every agent.
void buildReadinessReport(benchmark::State& state) {
    std::string robots = "User-agent: *\nDisallow: /private\n\n";
    for (const auto& entry : vantorel::AgentRegistry::entries()) {
        for (const auto& token : entry.robotsTokens)
            robots += "User-agent: " + token + "\nAllow: /\nDisallow: /tmp/*$\n\n";
    }
    const vantorel::RobotsTxtFact fact{.url = "https://example.com/robots.txt",
                                       .outcome = vantorel::RobotsTxtFact::Outcome::parsed,
                                       .statusCode = 200,
                                       .rules = vantorel::RobotsTxt::fromText(robots)};
    const auto startURL = *vantorel::URL::parse("https://example.com/");
    for (auto _ : state) {
        const auto report = vantorel::AgentReadinessReport::make(fact, startURL);
        benchmark::DoNotOptimize(report->classRows());
    }
}
BENCHMARK(buildReadinessReport)->Unit(benchmark::kMicrosecond);

} // namespace
