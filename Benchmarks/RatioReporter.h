#pragma once

// A console reporter that keeps each benchmark's time and peak heap (the
// "peak_heap_mib" counter of HeapAccounting.h) so that the program can end
// with lines that set a run beside its yardstick.

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs) {
            if (run.run_type != Run::RT_Iteration)
                continue;
            Figures& figures = m_figures[run.run_name.function_name];
            figures.milliseconds = run.GetAdjustedRealTime();
            const auto peak = run.counters.find("peak_heap_mib");
            if (peak != run.counters.end())
                figures.peakMiB = peak->second.value;
        }
    }

    // "what  12.0 ms  3.0 MiB | peer  6.0 ms  1.5 MiB | ratio: time 2.00,
    // memory 2.00"; nothing unless both ran and the peer's figures are above
    // zero.
    void line(const char* what, const std::string& ours, const char* peerName,
              const std::string& peer) const {
        const auto a = m_figures.find(ours);
        const auto b = m_figures.find(peer);
        if (a == m_figures.end() || b == m_figures.end() || b->second.milliseconds <= 0 ||
            b->second.peakMiB <= 0)
            return;
        std::printf("%-20s %8.1f ms %7.1f MiB | %s %8.1f ms %7.1f MiB | ratio: time %.2f, "
                    "memory %.2f\n",
                    what, a->second.milliseconds, a->second.peakMiB, peerName,
                    b->second.milliseconds, b->second.peakMiB,
                    a->second.milliseconds / b->second.milliseconds,
                    a->second.peakMiB / b->second.peakMiB);
    }

private:
    struct Figures {
        double milliseconds = 0;
        double peakMiB = 0;
    };
    std::map<std::string, Figures> m_figures;
};

// The program's main: runs the benchmarks the arguments select, reporting
// through a RatioReporter, then prints `summary` of it.
inline int runWithSummary(int argc, char** argv, void (*summary)(const RatioReporter&)) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    summary(reporter);
    benchmark::Shutdown();
    return 0;
}
