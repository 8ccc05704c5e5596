#pragma once

// The export record of the limits a resource-check phase ran with; the
// three durations are written as whole seconds (halves away from zero) and
// the large-stylesheet threshold beside them. Every key is written.

#include <VantorelCore/HTTPFacts/ResourceCheckLimits.h>
#include <VantorelCore/JSON/JSON.h>

namespace vantorel {

struct ResourceLimitsExport {
    ResourceCheckLimits limits;

    bool operator==(const ResourceLimitsExport&) const = default;
    Json toJSON() const;
};

} // namespace vantorel
