#include <VantorelCore/Sitemaps/SitemapFailureSeverity.h>

namespace vantorel::SitemapFailureSeverity {

Severity severity(const SitemapFact& fact, std::string_view error) {
    if (fact.failure == SitemapFact::Failure::tooLarge)
        return Severity::high;
    if (fact.failure == SitemapFact::Failure::unsupportedFormat)
        return severity(fact.detectedFormat, fact.formatDetail);
    if (error.starts_with(gzipErrorPrefix) || error.starts_with(xmlErrorPrefix))
        return Severity::high;
    return Severity::warning;
}

Severity severity(const std::optional<std::string>& detectedFormat,
                  const std::optional<std::string>& detail) {
    if (!detectedFormat)
        return Severity::warning;
    if (*detectedFormat == utf16Format)
        return Severity::high;
    if (*detectedFormat == binaryFormat && detail == notTextDetail)
        return Severity::high;
    return Severity::warning;
}

} // namespace vantorel::SitemapFailureSeverity
