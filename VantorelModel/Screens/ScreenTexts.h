#pragma once

// Texts that many screens show the same way.

#include <VantorelCore/Site/CrawlScope.h>
#include <VantorelStore/Store/ScanRecord.h>

#include <string>
#include <string_view>

namespace vantorel {

// The one-line status label of a scan: "Running", "Completed (page limit
// reached)", "Stopped (partial results)" …
std::string statusText(const ScanRecord& scan);

// Rendering was asked for and pages were analysed, yet rendering failed and
// no page was compared with its rendering: as far as the record tells, no
// page could be rendered (no browser, say). The header and the history say
// so in place of "JavaScript rendered".
bool renderingFailedOnEveryPage(const ScanRecord& scan);

// Rendering was asked for, and the scan read no page it could have rendered:
// it analysed none, or each one withheld itself or got no answer. The header
// and the history then say nothing of rendering, and the overview's row
// says it was not checked.
bool nothingToRender(const ScanRecord& scan);

// A crawl scope's name, as the scan form's picker and the overview's summary
// both show it: "This domain", "Domain and subdomains", "This folder only".
std::string_view scopeName(CrawlScope scope);

} // namespace vantorel
