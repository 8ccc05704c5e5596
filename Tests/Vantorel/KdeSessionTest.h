#pragma once

// The fixture of tests that read a desktop's colours as a KDE user has
// them: Breeze Dark in a kdeglobals file, and a KDE session's environment,
// on a real display (RealDisplayTest).

#include <Tests/Support/TemporaryDirectory.h>
#include <Tests/Vantorel/RealDisplayTest.h>
#include <Tests/VantorelModel/Support/ScopedEnvironment.h>

#include <fstream>
#include <memory>

namespace vantorel::testing {

// Breeze Dark as a KDE user has it in ~/.config/kdeglobals: the colours Qt reads.
inline constexpr const char* breezeDark = R"([Colors:Button]
BackgroundNormal=49,54,59
ForegroundNormal=252,252,252

[Colors:Selection]
BackgroundNormal=61,174,233
ForegroundNormal=252,252,252

[Colors:Tooltip]
BackgroundNormal=49,54,59
ForegroundNormal=252,252,252

[Colors:View]
BackgroundAlternate=35,38,41
BackgroundNormal=27,30,32
ForegroundLink=29,153,243
ForegroundNormal=252,252,252
ForegroundVisited=155,89,182

[Colors:Window]
BackgroundNormal=42,46,50
ForegroundNormal=252,252,252

[General]
ColorScheme=BreezeDark
Name=Breeze Dark

[KDE]
widgetStyle=Fusion
)";

// Qt reads a KDE scheme only through its KDE platform theme, which the xcb
// platform offers on a KDE desktop and the offscreen one never does: the
// suite's tests run on a real display with a KDE session's environment and
// a configuration folder holding that scheme.
class KdeSessionTest : public RealDisplayTest {
public:
    static void SetUpTestSuite() {
        folder = std::make_unique<TemporaryDirectory>();
        std::ofstream(folder->path() / "kdeglobals") << breezeDark;
        environment = std::make_unique<ScopedEnvironment>();
        environment->set("XDG_CONFIG_HOME", folder->path().string());
        environment->set("XDG_CURRENT_DESKTOP", "KDE");
        environment->set("KDE_SESSION_VERSION", "5");
        RealDisplayTest::SetUpTestSuite();
    }
    static void TearDownTestSuite() {
        RealDisplayTest::TearDownTestSuite();
        environment.reset();
        folder.reset();
    }

    static inline std::unique_ptr<TemporaryDirectory> folder;
    static inline std::unique_ptr<ScopedEnvironment> environment;
};

} // namespace vantorel::testing
