#pragma once

// The evidence of a nosnippet that robots meta tags or X-Robots-Tag headers
// say for an agent of the per-agent directive table while neither version of
// the page says noindex for it.

#include <VantorelCore/Findings/EvidenceItem.h>
#include <VantorelCore/Page/PageSnapshot.h>
#include <VantorelCore/PageFacts/RobotsStatement.h>

#include <optional>
#include <string_view>
#include <vector>

namespace vantorel {

// `onlyIn` is raw_html when only the served HTML says nosnippet,
// rendered_html when only the rendered page does, absent otherwise.
std::vector<EvidenceItem> agentNosnippetEvidence(const std::vector<RobotsStatement>& statements,
                                                 std::string_view agentID,
                                                 bool analysedSaysNosnippet,
                                                 std::optional<EvidenceOrigin> onlyIn,
                                                 const PageSnapshot& page);

} // namespace vantorel
