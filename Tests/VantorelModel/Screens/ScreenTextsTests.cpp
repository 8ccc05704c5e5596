/*
 * Checks two small functions behind the screens, each over a table of inputs: the status text of a
 * scan, and whether an address may be opened. The first test builds a scan record from a row's
 * status and stop reason; the second passes the address on as it stands. The two share nothing, so
 * a new case is one more row in either table.
 */
#include <VantorelModel/Screens/ScreenTexts.h>
#include <VantorelModel/Screens/UrlOpener.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

TEST(ScanStatusText, FollowsStatusAndExactStopReason) {
    struct Case {
        ScanStatus status;
        std::optional<std::string> stopReason;
        const char* expected;
    };
    // The stop reason counts only beside a completed status and in its exact spelling:
    // Page_Limit_Reached adds no note, and a cancelled scan keeps its own text.
    for (const Case& c : {
             Case{ScanStatus::running, std::nullopt, "Running"},
             Case{ScanStatus::completed, "page_limit_reached", "Completed (page limit reached)"},
             Case{ScanStatus::completed, "Page_Limit_Reached", "Completed"},
             Case{ScanStatus::completed, "blocked_by_robots_txt", "Completed"},
             Case{ScanStatus::completed, std::nullopt, "Completed"},
             Case{ScanStatus::cancelled, "page_limit_reached", "Stopped (partial results)"},
             Case{ScanStatus::failed, std::nullopt, "Failed"},
             Case{ScanStatus::interrupted, std::nullopt, "Interrupted"},
         }) {
        ScanRecord scan;
        scan.status = c.status;
        scan.stopReason = c.stopReason;
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(statusText(scan), c.expected);
    }
}

TEST(UrlOpener, OpensOnlyWebAddressesWithAHost) {
    struct Case {
        const char* url;
        bool openable;
    };
    // An uppercase scheme and a missing path are accepted. A scheme other than http or https, a
    // missing host or //, a space in the host, and a percent sign without two hex digits each rule
    // an address out.
    for (const Case& c : {
             Case{"https://example.com/a%20b?x#y", true},
             Case{"http://localhost:3000/", true},
             Case{"HTTPS://EXAMPLE.COM", true},
             Case{"http://[::1]/", true},
             Case{"file:///etc/passwd", false},
             Case{"javascript:alert(1)", false},
             Case{"smb://server/share", false},
             Case{"x-custom-handler://run?arg=1", false},
             Case{"https:///no-host", false},
             Case{"https:example.com", false},
             Case{"//example.com/no-scheme", false},
             Case{"https://exa mple.com/", false},
             Case{"https://example.com/%zz", false},
             Case{"", false},
         }) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(UrlOpener::isOpenable(c.url), c.openable);
    }
}

} // namespace
} // namespace vantorel
