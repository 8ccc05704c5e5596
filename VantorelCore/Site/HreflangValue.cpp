#include <VantorelCore/Site/HreflangRegistry.h>
#include <VantorelCore/Site/HreflangValue.h>
#include <VantorelCore/Site/SiteURL.h>
#include <VantorelCore/Text/Regex.h>
#include <VantorelCore/Text/SplitText.h>
#include <VantorelCore/Text/Trim.h>
#include <VantorelCore/Text/UTF8.h>
#include <VantorelCore/Text/Unicode.h>

#include <algorithm>

namespace vantorel::HreflangValue {

namespace {

constexpr std::string_view xDefault = "x-default";

// Never resolves: .invalid is reserved, and nothing here is fetched anyway.
constexpr std::string_view dummyBase = "https://example.invalid/";

bool isASCIILetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isASCIIDigit(char c) {
    return c >= '0' && c <= '9';
}

bool allOf(std::string_view text, bool (*test)(char)) {
    return std::all_of(text.begin(), text.end(), test);
}

// Pieces at every "-", empty ones kept.
std::vector<std::string_view> subtags(std::string_view value) {
    return splitKeepingEmpty(value, "-");
}

// The grammar on a lower-cased value. A piece that holds anything but
// ASCII fails every test below, whatever its length in characters, so
// bytes may be counted.
bool isWellFormedLowercased(std::string_view lower) {
    if (lower == xDefault)
        return true;
    const auto pieces = subtags(lower);
    if (pieces.size() > 3)
        return false;
    const std::string_view language = pieces[0];
    if (language.size() < 2 || language.size() > 3 || !allOf(language, isASCIILetter))
        return false;
    std::size_t next = 1;
    if (next < pieces.size() && pieces[next].size() == 4) {
        if (!allOf(pieces[next], isASCIILetter))
            return false;
        ++next;
    }
    if (next == pieces.size())
        return true;
    const std::string_view region = pieces[next];
    const bool letters = region.size() == 2 && allOf(region, isASCIILetter);
    const bool digits = region.size() == 3 && allOf(region, isASCIIDigit);
    if (!letters && !digits)
        return false;
    return next + 1 == pieces.size();
}

const std::optional<Regex>& userInfoAtStartPattern() {
    static const std::optional<Regex> pattern =
        Regex::compile(R"((?i)^(\s*https?:[/\\]*)[^/?#\\]*@)");
    return pattern;
}

const std::optional<Regex>& userInfoAfterSlashesPattern() {
    static const std::optional<Regex> pattern = Regex::compile(R"(([/\\]{2})[^/?#\\]*@)");
    return pattern;
}

} // namespace

bool isWellFormed(std::string_view value) {
    return isWellFormedLowercased(Text::lowercased(value));
}

std::vector<HreflangProblem> problems(std::string_view value) {
    const std::string lower = Text::lowercased(value);
    if (!isWellFormedLowercased(lower))
        return {HreflangProblem::syntax};
    if (lower == xDefault)
        return {};
    std::vector<HreflangProblem> found;
    const auto pieces = subtags(lower);
    if (pieces[0].size() != 2 || !HreflangRegistry::languages().contains(pieces[0]))
        found.push_back(HreflangProblem::languageNotISO6391);
    std::size_t next = 1;
    if (next < pieces.size() && pieces[next].size() == 4) {
        if (!HreflangRegistry::scripts().contains(pieces[next]))
            found.push_back(HreflangProblem::scriptNotISO15924);
        ++next;
    }
    if (next < pieces.size()) {
        const std::string_view region = pieces[next];
        if (allOf(region, isASCIIDigit))
            found.push_back(HreflangProblem::regionNumeric);
        else if (!HreflangRegistry::regions().contains(region))
            found.push_back(HreflangProblem::regionNotISO31661);
    }
    return found;
}

std::optional<std::string> language(std::string_view value) {
    const std::string lower = Text::lowercased(value);
    if (lower == xDefault || !isWellFormedLowercased(lower))
        return std::nullopt;
    return std::string(subtags(lower)[0]);
}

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
    const bool schemeCharacters = std::all_of(scheme.begin(), scheme.end(), [](char c) {
        return isASCIILetter(c) || isASCIIDigit(c) || c == '+' || c == '-' || c == '.';
    });
    if (!schemeCharacters)
        return HreflangProblem::hrefNotFullyQualified;
    // "example.com:8080/de/" or "localhost:3000/de": a host and port, no scheme.
    const std::string_view afterColon = text.substr(colon + 1);
    const bool hostLike = scheme.find('.') != std::string_view::npos ||
                          Text::equalsIgnoringASCIICase(scheme, "localhost");
    if (hostLike && !afterColon.empty() && isASCIIDigit(afterColon.front()))
        return HreflangProblem::hrefNotFullyQualified;
    if (!SiteURL::isHTTPScheme(scheme))
        return HreflangProblem::hrefUnsupportedScheme;
    static const std::optional<URL> base = URL::parse(dummyBase);
    const auto resolved = base ? SiteURL::resolve(text, *base) : std::nullopt;
    if (!resolved || !resolved->host() || resolved->host()->empty())
        return HreflangProblem::hrefUnresolvable;
    if (!afterColon.starts_with("//"))
        return HreflangProblem::hrefUnresolvable;
    return std::nullopt;
}

std::optional<std::string> removingCredentials(std::string_view href) {
    if (href.find('@') == std::string_view::npos)
        return std::string(href);
    const auto& atStart = userInfoAtStartPattern();
    const auto& afterSlashes = userInfoAfterSlashesPattern();
    return detail::removingCredentials(href, atStart ? &*atStart : nullptr,
                                       afterSlashes ? &*afterSlashes : nullptr);
}

std::string removingCredentialsKeepingText(std::string_view text) {
    if (auto removed = removingCredentials(text))
        return std::move(*removed);
    // Both patterns end at an "@", so nothing before the last one is kept.
    std::string cleaned;
    cleaned.reserve(text.size());
    for (char c : text) {
        if (c != '\t' && c != '\r' && c != '\n')
            cleaned += c;
    }
    return cleaned.substr(cleaned.rfind('@') + 1);
}

namespace detail {

std::optional<std::string> removingCredentials(std::string_view href, const Regex* userInfoAtStart,
                                               const Regex* userInfoAfterSlashes) {
    if (href.find('@') == std::string_view::npos)
        return std::string(href);
    // Without the patterns the credentials cannot be told from the rest, so
    // the href is given up rather than kept with them.
    if (!userInfoAtStart || !userInfoAfterSlashes)
        return std::nullopt;
    std::string cleaned;
    cleaned.reserve(href.size());
    for (char c : href) {
        if (c != '\t' && c != '\r' && c != '\n')
            cleaned.push_back(c);
    }
    const auto withoutLeading = userInfoAtStart->tryReplaceAll(cleaned, "$1");
    if (!withoutLeading)
        return std::nullopt;
    auto result = userInfoAfterSlashes->tryReplaceAll(*withoutLeading, "$1");
    if (!result)
        return std::nullopt;
    if (*result != cleaned)
        return result;
    return std::string(href);
}

} // namespace detail

} // namespace vantorel::HreflangValue
