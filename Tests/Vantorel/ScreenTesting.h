#pragma once

// Screen services for widget tests: a pinned locale and "now", short
// timings, and desktop fakes that record what a screen asked for.

#include <Vantorel/Kit/ScreenServices.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace vantorel::testing {

class RecordingUrlOpener : public UrlOpener {
public:
    void open(const std::string& url) override {
        requested.push_back(url);
        if (isOpenable(url))
            opened.push_back(url);
    }
    // Every call, and the ones the real opener would pass to the browser.
    std::vector<std::string> requested;
    std::vector<std::string> opened;
};

class RecordingClipboard : public Clipboard {
public:
    struct Copy {
        std::string text;
        bool secret = false;
        bool operator==(const Copy&) const = default;
    };
    void copy(const std::string& text, bool secret = false) override {
        copies.push_back({text, secret});
    }
    std::string lastText() const { return copies.empty() ? std::string() : copies.back().text; }
    std::vector<Copy> copies;
};

// 2025-03-05 15:04:00 UTC.
inline Date pinnedNow() {
    using namespace std::chrono;
    return Date(sys_days(year(2025) / 3 / 5) + hours(15) + minutes(4));
}

inline std::shared_ptr<const LocaleServices> pinnedLocale() {
    return std::make_shared<const LocaleServices>("en_US", pinnedNow(), "UTC");
}

// Short enough that a test waits for them, never zero, so that the order
// of events stays as in the application; no fade.
inline UiTiming pinnedTiming() {
    using std::chrono::milliseconds;
    return UiTiming{milliseconds(50), milliseconds(50), milliseconds(0)};
}

struct FakeDesktop {
    std::shared_ptr<RecordingUrlOpener> opener = std::make_shared<RecordingUrlOpener>();
    std::shared_ptr<RecordingClipboard> clipboard = std::make_shared<RecordingClipboard>();

    ScreenServices services(std::shared_ptr<AppModel> model = nullptr) const {
        return ScreenServices{std::move(model), opener, clipboard, pinnedLocale(), pinnedTiming()};
    }
};

} // namespace vantorel::testing
