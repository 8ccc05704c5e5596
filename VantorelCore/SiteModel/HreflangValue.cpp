#include <VantorelCore/Site/SiteURL.h>
#include <VantorelCore/SiteModel/HreflangValue.h>
#include <VantorelCore/Text/Trim.h>
#include <VantorelCore/Text/UTF8.h>
#include <VantorelCore/Text/Unicode.h>

#include <algorithm>

namespace vantorel::HreflangValue {

namespace {

bool isASCIIDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isSchemeCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || isASCIIDigit(c) || c == '+' ||
           c == '-' || c == '.';
}

// Resolving against it needs no network: the reserved name never resolves.
const URL& dummyBase() {
    static const URL base = *URL::parse("https://hreflang-check.invalid/");
    return base;
}

} // namespace

std::optional<HreflangProblem> hrefProblem(std::string_view href) {
    const std::string_view text = Text::trimWhitespaceAndNewlines(href);
    if (text.empty())
        return HreflangProblem::hrefEmpty;
    if (text.starts_with("//") || text.starts_with("\\\\"))
        return HreflangProblem::hrefNotFullyQualified;
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos)
        return HreflangProblem::hrefNotFullyQualified;
    std::size_t offset = 0;
    const auto first = Text::nextCodePoint(text, offset);
    if (!first || !Text::isLetter(*first))
        return HreflangProblem::hrefNotFullyQualified;
    const std::string_view scheme = text.substr(0, colon);
    if (!std::all_of(scheme.begin(), scheme.end(), isSchemeCharacter))
        return HreflangProblem::hrefNotFullyQualified;
    // "www.example.com:8080/de/" and "localhost:3000/de" are a host and a
    // port without a scheme.
    const bool hostLike = scheme.find('.') != std::string_view::npos ||
                          Text::equalsIgnoringASCIICase(scheme, "localhost");
    if (hostLike && colon + 1 < text.size() && isASCIIDigit(text[colon + 1]))
        return HreflangProblem::hrefNotFullyQualified;
    const std::string lowerScheme = Text::asciiLowercased(scheme);
    if (lowerScheme != "http" && lowerScheme != "https")
        return HreflangProblem::hrefUnsupportedScheme;
    const auto resolved = SiteURL::resolve(text, dummyBase());
    if (!resolved || !resolved->host() || resolved->host()->empty())
        return HreflangProblem::hrefUnresolvable;
    if (!text.substr(colon + 1).starts_with("//"))
        return HreflangProblem::hrefUnresolvable;
    return std::nullopt;
}

} // namespace vantorel::HreflangValue
