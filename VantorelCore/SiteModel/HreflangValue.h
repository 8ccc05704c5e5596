#pragma once

// Checks of hreflang alternates.

#include <VantorelCore/SiteModel/HreflangProblem.h>

#include <optional>
#include <string_view>

namespace vantorel::HreflangValue {

// The first problem of an href as written (one of the four href cases), or
// nothing when it is a usable absolute http or https URL.
std::optional<HreflangProblem> hrefProblem(std::string_view href);

} // namespace vantorel::HreflangValue
