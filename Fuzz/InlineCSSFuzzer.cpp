// libFuzzer target for the inline CSS scanner, over a style element's text
// and a style attribute's value alike: one forward pass that never fails.
// Every reference it reports has one of the three kinds and a place that
// fits its kind.

#include <VantorelCrawler/HTML/InlineCSS.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

void scan(std::string_view css, bool isStyleAttribute) {
    using vantorel::HTTPSubresource;
    for (const auto& reference : vantorel::InlineCSS::references(css, isStyleAttribute)) {
        switch (reference.kind) {
        case HTTPSubresource::Kind::cssImage:
            check(std::find(vantorel::InlineCSS::imageProperties.begin(),
                            vantorel::InlineCSS::imageProperties.end(),
                            reference.place) != vantorel::InlineCSS::imageProperties.end());
            break;
        case HTTPSubresource::Kind::cssImport:
            check(reference.place == "@import");
            break;
        case HTTPSubresource::Kind::font:
            check(reference.place == "@font-face");
            break;
        default:
            check(false);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view css(reinterpret_cast<const char*>(data), size);
    scan(css, false);
    scan(css, true);
    return 0;
}
