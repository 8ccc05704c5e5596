#pragma once

// Soft 404s: pages that answer with success although they are error pages.
// The error-text tables are built once, on first use, and only read
// afterwards; every function may run on any thread.

#include <VantorelCore/Page/MissingPageTemplate.h>
#include <VantorelCore/Page/PageSnapshot.h>
#include <VantorelCore/Page/Soft404Assessment.h>
#include <VantorelCore/URL/URL.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel::Soft404 {

// Below this much text a page's title and headings are looked at.
inline constexpr std::int64_t shortPageTextLength = 1500;
// At most this much text counts as an empty rendered page.
inline constexpr std::int64_t emptyPageTextLength = 19;

// Case, diacritics and width folded without a locale (ending in NFC, so
// composed scripts such as Hangul compare as written), a few letters that
// folding keeps mapped to plain ones ("ł" to "l", "ß" to "ss" ...), then only
// the words: runs of letters and digits separated by single spaces.
// "Błąd 404" gives "blad 404".
std::string fold(std::string_view text);

// The candidate, without the error words ("404", "oops", "fehler" ...) at its
// ends, is exactly one of the error phrases; or it is made of error words
// only, one of them "404". "Oops! Page not found" and "Error 404" are error
// texts, "Error" and "404 Error Page" are not.
bool isErrorText(std::string_view candidate);

// The whole text, or one of its parts between separators ("|", "–", ":" ...),
// is an error text: "Page not found | Shop" is.
bool looksLikeError(std::string_view text);

// A rendered page without a render error or a script navigation, with at
// most emptyPageTextLength characters of text and no images.
bool isEmptyRenderedPage(const PageSnapshot& page);

// The signals of a successful HTML page that says no noindex; nothing when
// the page is not assessed or shows none. A page whose content hash equals
// a template of its origin, taken from the same version of the HTML, is the
// site's error page served with success. Title and headings count only on
// a short page or with such a match.
std::optional<Soft404Assessment> assess(const PageSnapshot& page,
                                        const std::vector<MissingPageTemplate>& templates);

// The templates that may identify soft 404s: those the start page does not
// itself match, since a site that answers every made-up URL with its home
// page would otherwise make its home page a soft 404.
std::vector<MissingPageTemplate> usableTemplates(const std::vector<MissingPageTemplate>& templates,
                                                 const std::vector<PageSnapshot>& pages,
                                                 const URL& startURL);

} // namespace vantorel::Soft404
