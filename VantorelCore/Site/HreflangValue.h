#pragma once

// Hreflang values and the hrefs of alternates: the grammar, the registered
// codes, whether an href is a usable absolute address, and how an href as
// written loses its user name and password. Pure functions, safe on any
// thread. The targets a page's alternates name are in
// Page/HreflangTargets.h, beside the page record they read.

#include <VantorelCore/Site/HreflangProblem.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel {

class Regex;

namespace HreflangValue {

// "x-default" in any letter case, or language["-"script]["-"region] with a
// language of 2-3 ASCII letters, a script of 4 ASCII letters and a region of
// 2 ASCII letters or 3 ASCII digits. Nothing else: no variants, extensions,
// "_" or white space.
bool isWellFormed(std::string_view value);

// Empty when the value is fine; exactly [syntax] when it is not well-formed;
// otherwise the unregistered language, script and region, in that order.
std::vector<HreflangProblem> problems(std::string_view value);

// The lower-cased language subtag of a well-formed value, unchecked against
// the registry; nothing for x-default and for a value that is not well-formed.
std::optional<std::string> language(std::string_view value);

// Nothing when the href is an absolute http or https URL with a host;
// otherwise the one href problem that applies first.
std::optional<HreflangProblem> hrefProblem(std::string_view href);

// The href with any user name and password before a host taken out, the
// rest as written. Nothing when the removal could not run (its patterns did
// not build, or a search gave up): such an href must not be kept, since it
// may still carry credentials.
std::optional<std::string> removingCredentials(std::string_view href);

// For texts kept as written elsewhere (canonical hrefs, robots.txt sitemap
// lines, sitemap locations): the same removal, but where it gives up the text
// is kept with everything up to its last "@" dropped, so it survives without
// credentials instead of being lost.
std::string removingCredentialsKeepingText(std::string_view text);

namespace detail {
// The removal with the given patterns; a null pattern stands for one that
// could not be built.
std::optional<std::string> removingCredentials(std::string_view href, const Regex* userInfoAtStart,
                                               const Regex* userInfoAfterSlashes);
} // namespace detail

} // namespace HreflangValue

} // namespace vantorel
