#pragma once

// What every screen is built with: the model it shows and changes, and the
// seams to the desktop (browser, clipboard), the locale and the timings.
// Tests hand in fakes, a pinned locale and short timings.

#include <VantorelModel/App/AppModel.h>
#include <VantorelModel/Screens/Clipboard.h>
#include <VantorelModel/Screens/LocaleServices.h>
#include <VantorelModel/Screens/UiTiming.h>
#include <VantorelModel/Screens/UrlOpener.h>

#include <memory>

namespace vantorel {

struct ScreenServices {
    std::shared_ptr<AppModel> model;
    std::shared_ptr<UrlOpener> opener;
    std::shared_ptr<Clipboard> clipboard;
    std::shared_ptr<const LocaleServices> locale;
    UiTiming timing;
};

} // namespace vantorel
