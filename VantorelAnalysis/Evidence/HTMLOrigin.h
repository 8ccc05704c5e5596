#pragma once

// The HTML version a page's analysed values were read from, as an evidence
// origin and as a finding's source: the rendered document when the page was
// rendered, the served HTML otherwise.

#include <VantorelCore/Findings/EvidenceItem.h>
#include <VantorelCore/Findings/EvidenceSource.h>
#include <VantorelCore/Page/PageSnapshot.h>

namespace vantorel {

inline EvidenceOrigin htmlOrigin(const PageSnapshot& page) {
    return page.wasRendered() ? EvidenceOrigin::renderedHTML : EvidenceOrigin::rawHTML;
}

inline EvidenceSource htmlSource(const PageSnapshot& page) {
    return page.wasRendered() ? EvidenceSource::renderedHTML : EvidenceSource::rawHTML;
}

} // namespace vantorel
