#pragma once

// Extracting small documents against a fixed page URL.

#include <VantorelCrawler/HTML/HTMLExtractor.h>

#include <string_view>

namespace vantorel::testing {

inline const URL& examplePageURL() {
    static const URL url = *URL::parse("https://example.com/dir/page");
    return url;
}

inline HTMLExtractor::Extract extractFrom(std::string_view html,
                                          const HTMLExtractor::Limits& limits = {}) {
    return HTMLExtractor::extract(html, examplePageURL(), limits);
}

} // namespace vantorel::testing
