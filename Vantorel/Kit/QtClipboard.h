#pragma once

// Clipboard on the application's QClipboard.

#include <VantorelModel/Screens/Clipboard.h>

namespace vantorel {

class QtClipboard : public Clipboard {
public:
    // The MIME entry KDE's clipboard history reads to leave a copy out.
    static constexpr const char* secretHintType = "x-kde-passwordManagerHint";

    void copy(const std::string& text, bool secret = false) override;
};

} // namespace vantorel
