#include <VantorelAnalysis/Page/PageAnalyzer.h>

namespace vantorel {

// Not built yet: reports nothing.

std::vector<Finding> PageAnalyzer::checkCanonicals(const PageSnapshot&) const {
    return {};
}

std::vector<Finding> PageAnalyzer::checkCanonicalHTTPToHTTPS(const PageSnapshot&) const {
    return {};
}

bool PageAnalyzer::hasURLScheme(std::string_view) {
    return false;
}

} // namespace vantorel
