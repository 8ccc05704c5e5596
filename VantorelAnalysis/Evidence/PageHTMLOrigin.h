#pragma once

// Which HTML version a page's checks judge: the rendered document when the
// page was rendered, the served HTML otherwise. Evidence read from it
// carries the matching origin, findings the matching source.

#include <VantorelCore/Findings/EvidenceItem.h>
#include <VantorelCore/Findings/EvidenceSource.h>
#include <VantorelCore/Site/PageSnapshot.h>

namespace vantorel {

inline EvidenceOrigin pageHTMLOrigin(const PageSnapshot& page) {
    return page.wasRendered() ? EvidenceOrigin::renderedHTML : EvidenceOrigin::rawHTML;
}

inline EvidenceSource pageHTMLSource(const PageSnapshot& page) {
    return page.wasRendered() ? EvidenceSource::renderedHTML : EvidenceSource::rawHTML;
}

} // namespace vantorel
