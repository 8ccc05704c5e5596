/*
 * Writes the limits of a resource-check phase as JSON, passing counts and byte sizes through and
 * turning the fractional durations into whole seconds first.
 */
#include <VantorelCore/HTTPFacts/ResourceCheckReport.h>
#include <VantorelCore/Support/Saturating.h>
#include <VantorelStore/Export/ExportJSON.h>
#include <VantorelStore/Export/ResourceLimitsExport.h>

#include <cmath>

namespace vantorel {

namespace {

// Stored limits come from a database: a huge or NaN duration must not make
// the conversion undefined.
std::int64_t wholeSeconds(double seconds) {
    // Rounding comes before the conversion, so 2.5 becomes 3 and 0.4 becomes 0; a written 0 can
    // therefore stand for a short duration that is not zero. The clamp is needed because casting a
    // double outside the integer range is undefined in C++.
    return clampedInt64(std::round(seconds));
}

} // namespace

Json ResourceLimitsExport::toJSON() const {
    Json json = Json::object();
    ExportJSON::put(json, "enabled", limits.enabled);
    ExportJSON::put(json, "max_requests", limits.maxRequests);
    ExportJSON::put(json, "max_candidates_per_page", limits.maxCandidatesPerPage);
    ExportJSON::put(json, "max_body_bytes_per_resource", limits.maxBodyBytesPerResource);
    ExportJSON::put(json, "max_counted_bytes", limits.maxCountedBytes);
    ExportJSON::put(json, "max_redirects", limits.maxRedirects);
    ExportJSON::put(json, "idle_timeout_seconds", wholeSeconds(limits.idleTimeout));
    ExportJSON::put(json, "request_deadline_seconds", wholeSeconds(limits.requestDeadline));
    ExportJSON::put(json, "phase_time_limit_seconds", wholeSeconds(limits.phaseTimeLimit));
    ExportJSON::put(json, "concurrency", limits.concurrency);
    ExportJSON::put(json, "origin_failure_limit", limits.originFailureLimit);
    // The threshold is a constant of the report type and not part of the stored limits, so it is
    // the same for every scan exported by one build.
    ExportJSON::put(json, "stylesheet_large_threshold_bytes",
                    ResourceCheckReport::stylesheetLargeThreshold);
    return json;
}

} // namespace vantorel
