#pragma once

// Texts that many screens show the same way.

#include <VantorelStore/Store/ScanRecord.h>

#include <initializer_list>
#include <string>
#include <string_view>

namespace vantorel {

// The one-line status label of a scan: "Running", "Completed (page limit
// reached)", "Stopped (partial results)" …
std::string statusText(const ScanRecord& scan);

// The short form of a URL in tables and lists: the decoded path (at least
// "/") and, when there is a query, "?" and the decoded query. Text that is
// not an RFC 3986 reference comes back unchanged.
std::string displayPath(std::string_view url);

// The screens' own composed texts. The English text is its own key (no
// translations are shipped, so the lookup gives the key back), with %1 … %9
// for the values. Each placeholder is replaced in one pass and an inserted
// value is never read again, so a path holding "%2" stays as it is. A
// placeholder without a value, and any other "%", stays as written. Data
// texts (names, URLs, titles, messages) never go through here as keys.
std::string screenText(std::string_view key, std::initializer_list<std::string_view> values = {});

} // namespace vantorel
