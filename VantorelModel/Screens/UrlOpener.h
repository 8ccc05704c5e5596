#pragma once

// "Open in Browser". The browser is started through the desktop's URL
// dispatch, which hands any scheme to whatever program registered it; the
// URLs come from audited sites, so only web addresses may pass.

#include <string>
#include <string_view>

namespace vantorel {

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // Opens the URL in the default browser when isOpenable; does nothing otherwise.
    virtual void open(const std::string& url) = 0;
    // An absolute http or https URL with a host, in strict RFC 3986 syntax.
    static bool isOpenable(std::string_view url);
};

} // namespace vantorel
