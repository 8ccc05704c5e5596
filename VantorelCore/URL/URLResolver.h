#pragma once

// Reference resolution (RFC 3986 section 5.2).

#include <VantorelCore/URL/URLComponents.h>

#include <string>
#include <string_view>

namespace vantorel::URLResolver {

// The target of `reference` against `base` (section 5.2.2, strict: a
// reference with a scheme is never taken as relative). `base` must have a
// scheme.
URLComponents resolve(const URLComponents& reference, const URLComponents& base);

// Section 5.2.4: "/a/b/../c/./d" gives "/a/c/d".
std::string removeDotSegments(std::string_view path);

} // namespace vantorel::URLResolver
