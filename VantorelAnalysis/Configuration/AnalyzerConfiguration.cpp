/*
 * Gives time-dependent checks their current time: the configured reference date if set, else the
 * system clock.
 */
#include <VantorelAnalysis/Configuration/AnalyzerConfiguration.h>

#include <chrono>

namespace vantorel {

Date AnalyzerConfiguration::now() const {
    if (referenceDate)
        return *referenceDate;
    return std::chrono::time_point_cast<std::chrono::microseconds>(
        std::chrono::system_clock::now());
}

} // namespace vantorel
