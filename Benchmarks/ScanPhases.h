#pragma once

// Waits for a scan of the engine while polling its progress as the
// application polls it, and splits the scan's time by phase: crawling until
// the phase first moves on, analysing until saving begins, then saving until
// the scan is done.

#include <VantorelEngine/Engine/ScanEngine.h>

#include <chrono>
#include <string>
#include <thread>

struct ScanPhases {
    double crawlSeconds = 0;
    double analysisSeconds = 0;
    double saveSeconds = 0;

    double totalSeconds() const { return crawlSeconds + analysisSeconds + saveSeconds; }

    // `began` is when the scan was asked for.
    static ScanPhases waitFor(vantorel::ScanEngine& engine, const std::string& scanID,
                              std::chrono::steady_clock::time_point began) {
        using Clock = std::chrono::steady_clock;
        const auto seconds = [](Clock::time_point from, Clock::time_point to) {
            return std::chrono::duration<double>(to - from).count();
        };
        auto analyzingFrom = began, savingFrom = began;
        while (const auto progress = engine.progress(scanID)) {
            const auto now = Clock::now();
            if (progress->phase == vantorel::ScanProgress::Phase::crawling)
                analyzingFrom = now;
            if (progress->phase != vantorel::ScanProgress::Phase::saving)
                savingFrom = now;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        engine.waitForScan(scanID);
        const auto ended = Clock::now();
        return {seconds(began, analyzingFrom), seconds(analyzingFrom, savingFrom),
                seconds(savingFrom, ended)};
    }
};
