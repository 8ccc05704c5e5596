#include <VantorelCore/HTTPFacts/UpgradeInsecureRequests.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

TEST(UpgradeInsecureRequests, FoundInHeaderAndMetaContent) {
    struct Case {
        const char* value;
        bool inHeader;
        bool inMeta;
    };
    const Case cases[] = {
        {"upgrade-insecure-requests", true, true},
        {"default-src https:; Upgrade-Insecure-Requests", true, true},
        {"frame-ancestors 'none', upgrade-insecure-requests", true, false},
        // The meta content is one policy, so the comma separates nothing.
        {"upgrade-insecure-requests, block-all-mixed-content", true, false},
        {"default-src 'self';\tupgrade-insecure-requests\t;", true, true},
        {"\u00A0upgrade-insecure-requests", true, true},
        {";;upgrade-insecure-requests;;", true, true},
        {"upgrade-insecure-requests-x", false, false},
        {"x upgrade-insecure-requests", false, false},
        {"default-src upgrade-insecure-requests", false, false},
        {"upgrade-insecure-requests\u00A0'self'", true, true},
        // A policy written over several lines, as meta elements often are:
        // line breaks separate tokens like any other white space.
        {"default-src 'self';\nupgrade-insecure-requests", true, true},
        {"default-src 'self';\r\n    upgrade-insecure-requests\r\n", true, true},
        {"upgrade-insecure-requests\n'self'", true, true},
        {"x\nupgrade-insecure-requests", false, false},
        {"", false, false},
        {" ; , ", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(upgradeInsecureRequestsInHeader(c.value), c.inHeader);
        EXPECT_EQ(upgradeInsecureRequestsInMetaContent(c.value), c.inMeta);
    }
    EXPECT_FALSE(upgradeInsecureRequestsInMetaContent(std::nullopt));
}

} // namespace
} // namespace vantorel
