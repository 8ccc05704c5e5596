#pragma once

// International domain names: UTS #46 processing to A-labels, as browsers do
// (non-transitional, bidi and joiner checks, no STD3 or DNS-length checks).

#include <optional>
#include <string>
#include <string_view>

namespace vantorel::IDNA {

// The A-label form of a host name ("bücher.de" gives "xn--bcher-kva.de").
// Nothing when UTS #46 refuses the name or the text is not valid UTF-8.
// Thread-safe.
std::optional<std::string> toASCII(std::string_view host);

} // namespace vantorel::IDNA
