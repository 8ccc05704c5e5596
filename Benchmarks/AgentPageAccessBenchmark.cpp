// The AI-search page-access check on a site of 10,000 pages whose robots.txt
// has thousands of groups, at its worst: every page kept from some AI-search
// agents, so every page gets a finding with its records. Beside it, as the
// yardstick, the same verdicts asked of the whole file page by page (what
// the check would cost without taking each agent's rules out of the file
// once). Counters: findings, and the bytes of their stored evidence.
//
//     build/Benchmarks/AgentPageAccessBenchmark [benchmark options]

#include <VantorelAnalysis/AgentReadiness/AgentPageAccess.h>
#include <VantorelAnalysis/AgentReadiness/AgentPageAccessChecks.h>

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace {

using namespace vantorel;

constexpr int pageCount = 10'000;
constexpr int otherGroups = 5'000;

CrawlFacts siteFacts() {
    std::string text = "User-agent: *\nAllow: /\n\nUser-agent: Googlebot\nAllow: /\n\n";
    // Other crawlers' groups, as large files list them.
    for (int i = 0; i < otherGroups; ++i)
        text += "User-agent: somebot" + std::to_string(i) + "\nDisallow: /private/" +
                std::to_string(i) + "/\nAllow: /\n\n";
    text += "User-agent: OAI-SearchBot\nUser-agent: PerplexityBot\nDisallow: /docs/\n\n"
            "User-agent: Claude-SearchBot\nDisallow: /\n";
    CrawlFacts facts;
    facts.robotsTxt = RobotsTxtFact{.url = "https://a.example/robots.txt",
                                    .outcome = RobotsTxtFact::Outcome::parsed,
                                    .statusCode = 200,
                                    .rules = RobotsTxt::fromText(text)};
    return facts;
}

std::vector<PageSnapshot> sitePages() {
    std::vector<PageSnapshot> pages;
    pages.reserve(pageCount);
    for (int i = 0; i < pageCount; ++i) {
        PageSnapshot page;
        page.url =
            "https://a.example/docs/" + std::to_string(i / 100) + "/page-" + std::to_string(i);
        page.finalURL = page.url;
        page.statusCode = 200;
        page.contentType = "text/html";
        pages.push_back(std::move(page));
    }
    return pages;
}

void pageAccessCheck(benchmark::State& state) {
    const CrawlFacts facts = siteFacts();
    const std::vector<PageSnapshot> pages = sitePages();
    std::size_t findings = 0;
    std::size_t evidenceBytes = 0;
    for (auto _ : state) {
        const auto result = checkAgentPageAccess(facts, pages, AnalyzerConfiguration{});
        findings = result.size();
        state.PauseTiming();
        evidenceBytes = 0;
        for (const auto& finding : result)
            evidenceBytes += finding.evidence->jsonText().size();
        state.ResumeTiming();
        benchmark::DoNotOptimize(result);
    }
    state.counters["findings"] = static_cast<double>(findings);
    state.counters["evidence_bytes"] = static_cast<double>(evidenceBytes);
}
BENCHMARK(pageAccessCheck)->Unit(benchmark::kMillisecond);

// The yardstick: every page's verdicts from the whole file.
void wholeFilePerPage(benchmark::State& state) {
    const CrawlFacts facts = siteFacts();
    const std::vector<PageSnapshot> pages = sitePages();
    for (auto _ : state) {
        std::size_t disallowed = 0;
        for (const auto& page : pages) {
            const auto url = URL::parse(page.url);
            const auto googlebot = facts.robotsVerdict(page.url, SearchCrawler::googlebot);
            if (!url || !googlebot || !googlebot->allowed)
                continue;
            const auto split = AgentPageAccess::classify(*facts.robotsTxt->rules, *url);
            disallowed += split.disallowed.size();
        }
        benchmark::DoNotOptimize(disallowed);
    }
}
BENCHMARK(wholeFilePerPage)->Unit(benchmark::kMillisecond);

} // namespace
