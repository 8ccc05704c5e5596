#pragma once

#include <VantorelCore/Support/Error.h>

#include <cstdint>
#include <string>

namespace vantorel {

// The scan engine's refusals. Each has one description, which the screens,
// the application's messages and the MCP tools show unchanged.
class ScanEngineError : public Error {
public:
    enum class Case {
        invalidURL,
        maxPagesOutOfRange,
        tooManyRunningScans,
        scanStillRunning,
        urlOutsideScanScope,
        javaScriptRenderingUnavailable,
        applicationQuitting,
    };

    // The address as the caller wrote it.
    static ScanEngineError invalidURL(std::string address);
    // The page limit that was asked for.
    static ScanEngineError maxPagesOutOfRange(std::int64_t maxPages);
    // The engine's limit of concurrent scans.
    static ScanEngineError tooManyRunningScans(std::int64_t limit);
    static ScanEngineError scanStillRunning(std::string scanID);
    static ScanEngineError urlOutsideScanScope(std::string address);
    static ScanEngineError javaScriptRenderingUnavailable();
    // The application's end has begun: nothing new starts.
    static ScanEngineError applicationQuitting();

    Case errorCase() const { return m_case; }
    // The address or scan id of the cases that carry text; empty otherwise.
    const std::string& text() const { return m_text; }
    // The page limit or the scan limit of the cases that carry a number; 0 otherwise.
    std::int64_t number() const { return m_number; }

    bool operator==(const ScanEngineError& other) const {
        return m_case == other.m_case && m_text == other.m_text && m_number == other.m_number;
    }

private:
    ScanEngineError(Case errorCase, std::string text, std::int64_t number);

    Case m_case;
    std::string m_text;
    std::int64_t m_number = 0;
};

} // namespace vantorel
