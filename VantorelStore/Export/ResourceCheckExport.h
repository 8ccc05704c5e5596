#pragma once

// The export record of one resource check: the URL, the kinds it was
// referenced as, the outcome and its group, the redirects followed, the
// answer's headers and size, and any transport failure. Every key is
// written; an absent value is null. Written inside the resource-checks view
// and by the URL verification tool for each repeated check.

#include <VantorelCore/HTTPFacts/ResourceCheck.h>
#include <VantorelCore/JSON/JSON.h>

namespace vantorel {

struct ResourceCheckExport {
    ResourceCheck check;

    bool operator==(const ResourceCheckExport&) const = default;
    Json toJSON() const { return toJSON(check); }
    // The same object without a copy of the check.
    static Json toJSON(const ResourceCheck& check);
};

} // namespace vantorel
