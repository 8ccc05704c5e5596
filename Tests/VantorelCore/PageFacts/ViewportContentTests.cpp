#include <VantorelCore/PageFacts/ViewportContent.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

using Properties = std::map<std::string, std::string>;
using Strings = std::vector<std::string>;

TEST(ViewportContent, ReadsProperties) {
    const std::vector<std::pair<std::string, Properties>> cases{
        {"width = device-width, initial-scale = 1",
         {{"width", "device-width"}, {"initial-scale", "1"}}},
        {"WIDTH=Device-Width", {{"width", "device-width"}}},
        {"width=320, width=device-width", {{"width", "320"}}},
        {"user-scalable", {{"user-scalable", ""}}},
        {"a=b=c", {{"a", "b=c"}}},
        {"=x; y=", {{"x", ""}, {"y", ""}}},
        {"width=device-width;user-scalable=no\ninitial-scale=1",
         {{"width", "device-width"}, {"user-scalable", "no"}, {"initial-scale", "1"}}},
        {"width\u00A0=\u2003device-width", {{"width", "device-width"}}},
        {"", {}},
        {" ,;, = ", {}},
    };
    for (const auto& [content, expected] : cases)
        EXPECT_EQ(ViewportContent(content).properties, expected) << content;
}

TEST(ViewportContent, DeviceWidthAndZoomBlockers) {
    struct Case {
        std::string content;
        bool deviceWidth;
        Strings blockers;
    };
    const std::vector<Case> cases{
        {"width=device-width;user-scalable=no", true, {"user-scalable=no"}},
        {"width=320, width=device-width", false, {}},
        {"maximum-scale=1, user-scalable=0", false, {"user-scalable=0", "maximum-scale=1"}},
        {"user-scalable=NO", false, {"user-scalable=no"}},
        {"user-scalable=0.5", false, {"user-scalable=0.5"}},
        {"user-scalable=-0.5", false, {"user-scalable=-0.5"}},
        {"user-scalable=yes", false, {}},
        {"user-scalable=1", false, {}},
        {"user-scalable", false, {}},
        {"user-scalable=nan", false, {}},
        {"maximum-scale=1.5", false, {"maximum-scale=1.5"}},
        {"maximum-scale=0", false, {"maximum-scale=0"}},
        {"maximum-scale=-1", false, {"maximum-scale=-1"}},
        {"maximum-scale=2.0", false, {}},
        {"maximum-scale=10", false, {}},
        {"maximum-scale=abc", false, {}},
        {"maximum-scale= 1 ", false, {"maximum-scale=1"}},
        {"", false, {}},
    };
    for (const auto& c : cases) {
        const ViewportContent viewport(c.content);
        EXPECT_EQ(viewport.hasDeviceWidth(), c.deviceWidth) << c.content;
        EXPECT_EQ(viewport.zoomBlockers(), c.blockers) << c.content;
    }
    EXPECT_EQ(ViewportContent::ruleID, "vantorel-viewport-1");
}

} // namespace
} // namespace vantorel
