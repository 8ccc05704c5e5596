#include <VantorelAnalysis/Page/PageAnalyzer.h>

namespace vantorel {

// Not built yet: reports nothing.

std::optional<Finding> PageAnalyzer::checkSoft404(const PageSnapshot&,
                                                  const std::vector<MissingPageTemplate>&) const {
    return std::nullopt;
}

std::vector<Finding> PageAnalyzer::checkEmailProtection(const PageSnapshot&) const {
    return {};
}

} // namespace vantorel
