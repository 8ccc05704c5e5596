#pragma once

// Cloudflare's e-mail address obfuscation as found in one document. The
// record exists only when the document shows at least one of the markers.

#include <VantorelCore/JSON/JSON.h>
#include <VantorelCore/JSON/JSONOutput.h>
#include <VantorelCore/JSON/JSONReader.h>

#include <cstdint>

namespace vantorel {

struct EmailProtectionMarkup {
    std::int64_t protectedLinks = 0;  // links to the protected-link path
    std::int64_t encodedElements = 0; // elements with a data-cfemail attribute
    bool decodeScript = false;        // the decode script is loaded

    bool operator==(const EmailProtectionMarkup&) const = default;

    // Encoded addresses are present; the decode script alone does not count.
    bool hasProtectedAddresses() const { return protectedLinks > 0 || encodedElements > 0; }

    Json toJSON() const;

    void writeJSON(JSONOutput& out) const;
    static EmailProtectionMarkup fromJSON(const Json& json);
    static EmailProtectionMarkup readJSON(JSONReader& in);
};

} // namespace vantorel
