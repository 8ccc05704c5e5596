// libFuzzer target for the URL module: strict and lenient parsing, and
// references resolved against a base. A URL read from its own text is the
// same URL, a lenient parse gives a text the strict parser takes, and a URL
// without credentials has none.
//
// Input: the base's text, a NUL byte, then the text to parse; without a NUL
// the whole input is parsed on its own.

#include <VantorelCore/URL/URL.h>
#include <VantorelCore/URL/URLParser.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

using vantorel::URL;

void check(bool condition) {
    if (!condition)
        std::abort();
}

void checkURL(const std::optional<URL>& url) {
    if (!url)
        return;
    const auto again = URL::parse(url->absoluteString());
    check(again && *again == *url);
    const URL bare = url->withoutCredentials();
    check(!bare.user() && !bare.password());
    url->decodedPath();
    url->decodedHost();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto split = input.find('\0');
    const std::string_view text = split == std::string_view::npos ? input : input.substr(split + 1);

    checkURL(URL::parse(text));
    checkURL(URL::parseLenient(text));
    if (const auto repaired = vantorel::URLParser::lenientText(text))
        check(vantorel::URLParser::parse(*repaired).has_value() ==
              vantorel::URLParser::parseLenient(text).has_value());
    vantorel::URLParser::browserReference(text, true);

    if (split != std::string_view::npos) {
        if (const auto base = URL::parse(input.substr(0, split))) {
            checkURL(URL::parse(text, *base));
            checkURL(URL::parseLenient(text, *base));
        }
    }
    return 0;
}
