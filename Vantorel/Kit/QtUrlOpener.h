#pragma once

// UrlOpener through QDesktopServices, behind the http(s) gate.

#include <VantorelModel/Screens/UrlOpener.h>

namespace vantorel {

class QtUrlOpener : public UrlOpener {
public:
    void open(const std::string& url) override;
};

} // namespace vantorel
