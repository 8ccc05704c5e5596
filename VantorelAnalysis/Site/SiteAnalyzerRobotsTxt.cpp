#include <VantorelAnalysis/Site/SiteAnalyzer.h>

namespace vantorel {

// Not built yet: reports nothing.

std::vector<Finding> SiteAnalyzer::checkRobotsTxtFact(const RobotsTxtFact&, bool) const {
    return {};
}

} // namespace vantorel
