/*
 * Holds the name lists that classify elements, script types and preload destinations, with two
 * ways to ask about them. contains searches one list from end to end, while elementFlags answers
 * for several element lists at once with a bit mask. That mask comes from a table built out of
 * these arrays on the first call, and the table keeps views into them. Both compare exact bytes,
 * so names must be lower-cased before they are looked up.
 */
#pragma once

// The fixed element and type names the extractor consults. All lower case.

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

namespace vantorel::HTMLExtractor {

// The declared size must match the entries: too small does not compile, and too large leaves empty
// names at the end, which contains would then find for an empty name.
inline constexpr std::array<std::string_view, 35> inlineElements{
    "a",      "abbr", "acronym", "b",    "bdi",  "bdo",  "big",   "cite", "code",
    "data",   "del",  "dfn",     "em",   "font", "i",    "ins",   "kbd",  "label",
    "mark",   "nobr", "output",  "q",    "s",    "samp", "small", "span", "strike",
    "strong", "sub",  "sup",     "time", "tt",   "u",    "var",   "wbr"};

// In HTML these have no content and no end tag, so nothing may wait for one. "wbr" is in the
// inline list as well and gets both bits, 1 | 2 = 3.
inline constexpr std::array<std::string_view, 13> voidElements{
    "area",  "base", "br",   "col",    "embed", "hr", "img",
    "input", "link", "meta", "source", "track", "wbr"};

// No ElementFlag covers these values or the script types below, so elementFlags can't answer for
// them.
inline constexpr std::array<std::string_view, 24> preloadDestinations{
    "audio",        "audioworklet", "document", "embed",         "fetch",        "font",
    "frame",        "iframe",       "image",    "json",          "manifest",     "object",
    "paintworklet", "report",       "script",   "serviceworker", "sharedworker", "style",
    "text",         "track",        "video",    "webidentity",   "worker",       "xslt"};

// Entries are bare types, so a value with parameters such as "text/javascript; charset=utf-8"
// matches only once it is cut at the semicolon, as mediaTypeEssence does.
inline constexpr std::array<std::string_view, 16> javaScriptTypes{"application/ecmascript",
                                                                  "application/javascript",
                                                                  "application/x-ecmascript",
                                                                  "application/x-javascript",
                                                                  "text/ecmascript",
                                                                  "text/javascript",
                                                                  "text/javascript1.0",
                                                                  "text/javascript1.1",
                                                                  "text/javascript1.2",
                                                                  "text/javascript1.3",
                                                                  "text/javascript1.4",
                                                                  "text/javascript1.5",
                                                                  "text/jscript",
                                                                  "text/livescript",
                                                                  "text/x-ecmascript",
                                                                  "text/x-javascript"};

// Overlaps the head lists without matching them: "textarea" is in neither, and "noframes" is in
// both but not here.
inline constexpr std::array<std::string_view, 6> nonTextElements{"script",   "style",    "noscript",
                                                                 "template", "textarea", "title"};

inline constexpr std::array<std::string_view, 13> headElements{
    "html",  "head",     "base",     "basefont", "bgsound", "link",    "meta",
    "title", "noscript", "noframes", "style",    "script",  "template"};

// Each of these is in headElements too and so carries both bits, 8 | 16 = 24; a name added here
// alone would break that.
inline constexpr std::array<std::string_view, 6> headContentElements{
    "title", "script", "style", "noscript", "noframes", "template"};

// The elements the document walk acts on by name at their start or end
// tag, beyond the sets above. Any other start tag matters only through its
// attributes, and its end tag only where it ends a word.
inline constexpr std::array<std::string_view, 36> readElements{
    "a",      "area",   "article", "audio", "base",     "body", "button", "dd",      "details",
    "dt",     "form",   "frame",   "h1",    "h2",       "h3",   "h4",     "h5",      "h6",
    "html",   "iframe", "img",     "input", "link",     "math", "meta",   "picture", "script",
    "source", "style",  "summary", "svg",   "template", "time", "title",  "track",   "video"};

template <std::size_t N>
constexpr bool contains(const std::array<std::string_view, N>& names, std::string_view name) {
    // Order in the lists doesn't matter to this linear search.
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Membership of an element name in the sets above (and in the elements the
// navigation readers skip), looked up once per tag.
enum ElementFlag : std::uint32_t {
    // Each value needs a bit of its own because makeFlagTable ORs together the flags of a name
    // found in several lists. A new flag also needs its own add call there.
    inlineElement = 1u << 0,
    voidElement = 1u << 1,
    nonTextElement = 1u << 2,
    headElement = 1u << 3,
    headContentElement = 1u << 4,
    // Filled from ScriptNavigation::skippedElements() rather than from an array in this header.
    navigationExcludedElement = 1u << 5,
    readElement = 1u << 6,
};

// Gives 0 for a name in none of the sets. Test the result with a mask, not for equality: "time" is
// both inline and read, so it has at least 1 | 64 = 65.
std::uint32_t elementFlags(std::string_view name);

} // namespace vantorel::HTMLExtractor
