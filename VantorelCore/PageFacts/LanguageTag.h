#pragma once

// Well-formedness of BCP 47 language tags (syntax only; subtags are not
// looked up in the registry) and their primary language.

#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace vantorel {

class LanguageTag {
public:
    LanguageTag() = delete;

    // Case-insensitive; the tag is not trimmed, so surrounding blanks make it invalid.
    static bool isValid(std::string_view tag);

    // The primary language subtag ("en" for " EN-us "), or nothing for
    // "x-default", invalid tags and tags without a 2- or 3-letter language.
    static std::optional<std::string> primaryLanguage(std::string_view tag);

    // The 26 grandfathered tags of RFC 5646, lower case.
    static const std::set<std::string, std::less<>>& grandfatheredTags();
};

} // namespace vantorel
