/*
 * Puts one finding back together with its stored evidence, decoding only the evidence asked for.
 */
#include <VantorelModel/App/ScanContent.h>

namespace vantorel {

Finding ScanContent::finding(std::size_t position) const {
    Finding whole = findings.at(position);
    if (position < evidenceTexts.size())
        whole.evidence = FindingEvidence::fromJSONText(evidenceTexts[position]);
    return whole;
}

} // namespace vantorel
