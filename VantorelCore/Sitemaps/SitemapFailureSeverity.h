#pragma once

// How serious an unusable sitemap is: high when search engines cannot read
// it at all (too large, broken XML or gzip, UTF-16, binary), a warning when
// its format is merely not supported.

#include <VantorelCore/Findings/Severity.h>
#include <VantorelCore/Sitemaps/SitemapFact.h>

#include <optional>
#include <string_view>

namespace vantorel::SitemapFailureSeverity {

// How the sitemap reader's messages and sniffed formats are written.
inline constexpr std::string_view gzipErrorPrefix = "Not a valid gzip file:";
inline constexpr std::string_view xmlErrorPrefix = "Not well-formed XML:";
inline constexpr std::string_view utf16Format = "utf16";
inline constexpr std::string_view binaryFormat = "binary";
inline constexpr std::string_view notTextDetail = "not UTF-8 text";

// The severity of sitemap_invalid for a fact and the error text reported
// for it; always high or warning.
Severity severity(const SitemapFact& fact, std::string_view error);

// The severity of sitemap_unsupported_format; always high or warning.
Severity severity(const std::optional<std::string>& detectedFormat,
                  const std::optional<std::string>& detail);

} // namespace vantorel::SitemapFailureSeverity
