#pragma once

// The per-origin key under which the resource-check phase counts failures.

#include <VantorelCore/URL/URL.h>

#include <optional>
#include <string>
#include <string_view>

namespace vantorel::ResourceOrigin {

// scheme + "://" + host + ":" + port, lower-cased, with the scheme's default
// port filled in ("https://example.org:443"); none unless the URL is http or
// https with a host.
std::optional<std::string> key(const URL& url);
// The same for a URL text; none when it does not parse.
std::optional<std::string> key(std::string_view urlText);

} // namespace vantorel::ResourceOrigin
