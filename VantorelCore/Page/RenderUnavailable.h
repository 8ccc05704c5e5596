#pragma once

// The render error of a page no browser could render: rendering was asked
// for, but the page itself was never tried, and its findings come from the
// HTML as served, as when rendering is off.

#include <string_view>

namespace vantorel {

inline constexpr std::string_view renderingUnavailablePrefix =
    "JavaScript rendering is unavailable: ";

// The text starts with renderingUnavailablePrefix (a js_render_failed
// detail starts with its render error).
constexpr bool isRenderingUnavailable(std::string_view text) {
    return text.starts_with(renderingUnavailablePrefix);
}

} // namespace vantorel
