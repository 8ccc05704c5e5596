#pragma once

// The HTML version a page's analysed values were read from, as an evidence
// origin: the rendered document when the page was rendered, the served HTML
// otherwise.

#include <VantorelCore/Findings/EvidenceItem.h>
#include <VantorelCore/Site/PageSnapshot.h>

namespace vantorel {

inline EvidenceOrigin htmlOrigin(const PageSnapshot& page) {
    return page.wasRendered() ? EvidenceOrigin::renderedHTML : EvidenceOrigin::rawHTML;
}

} // namespace vantorel
