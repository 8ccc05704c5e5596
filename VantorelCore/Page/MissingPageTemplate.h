#pragma once

#include <VantorelCore/Findings/EvidenceSource.h>

#include <cstdint>
#include <string>

namespace vantorel {

// The fingerprint of an origin's error answer to a made-up URL: a page with
// the same content hash, taken from the same version of the HTML, is that
// error page served with success.
struct MissingPageTemplate {
    std::string origin;
    std::string probeURL;
    std::int64_t statusCode = 0;
    std::string contentHash;
    // renderedHTML when the answer was rendered, otherwise rawHTML.
    EvidenceSource source = EvidenceSource::rawHTML;

    bool operator==(const MissingPageTemplate&) const = default;
};

} // namespace vantorel
