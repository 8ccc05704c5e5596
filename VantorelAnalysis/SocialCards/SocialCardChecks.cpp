#include <VantorelAnalysis/SocialCards/SocialCardChecks.h>

namespace vantorel {

// Not built yet: reports nothing.

std::vector<Finding> checkSocialCards(const PageSnapshot&, const AnalyzerConfiguration&) {
    return {};
}

} // namespace vantorel
