// A website row's subtitle, indicator and Rescan entry, the deletion
// dialog's title and the MCP indicator, from the scans the model shows.

#include <Tests/VantorelModel/Support/ModelFixture.h>
#include <VantorelModel/Screens/LocaleServices.h>
#include <VantorelModel/Screens/SidebarState.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

using Row = ProjectRowState;
using namespace std::chrono_literals;

ScanRecord scan(std::string id, ScanStatus status, Date startedAt,
                std::optional<std::int64_t> critical) {
    ScanRecord record{.id = std::move(id), .projectID = "p", .status = status};
    record.startedAt = startedAt;
    if (critical) {
        record.summary = ScanSummary();
        record.summary->critical = *critical;
    }
    return record;
}

TEST(ProjectRowState, SubtitleAndIndicatorFollowTheRunningThenTheShownScan) {
    const Date now = Date(std::chrono::sys_days{std::chrono::year{2026} / 3 / 10}) + 12h;
    const LocaleServices locale("en_US", now, "UTC");
    const Project project{"p", "example.com", "https://example.com/", {}};
    const ScanRecord yesterday = scan("a", ScanStatus::completed, now - 24h, 3);
    struct Case {
        const char* name;
        std::optional<ScanRecord> running;
        std::optional<ScanRecord> shown;
        Row expected;
    };
    const std::vector<Case> cases{
        {"no scans", {}, {}, {"example.com", "No scans yet", Row::Indicator::none, "", "", true}},
        {"running beside a finished scan with criticals",
         scan("b", ScanStatus::running, now, {}),
         yesterday,
         {"example.com", "Scanning\u2026", Row::Indicator::spinner, "", "", false}},
        {"criticals",
         {},
         yesterday,
         {"example.com", "yesterday", Row::Indicator::criticalBadge, "3", "3 critical issues",
          true}},
        {"one critical",
         {},
         scan("a", ScanStatus::completed, now - 3 * 24h, 1),
         {"example.com", "3 days ago", Row::Indicator::criticalBadge, "1", "1 critical issue",
          true}},
        {"grouped count",
         {},
         scan("a", ScanStatus::completed, now - 5min, 12345),
         {"example.com", "5 minutes ago", Row::Indicator::criticalBadge, "12,345",
          "12,345 critical issues", true}},
        {"no criticals",
         {},
         scan("a", ScanStatus::completed, now - 24h, 0),
         {"example.com", "yesterday", Row::Indicator::none, "", "", true}},
        {"no summary",
         {},
         scan("a", ScanStatus::failed, now - 24h, {}),
         {"example.com", "yesterday", Row::Indicator::none, "", "", true}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Row::make(project, row.running, row.shown, locale), row.expected);
    }
}

TEST(ProjectRowState, APinnedOlderScanDrivesTheRow) {
    testing::ModelFixture fixture;
    const ScanRecord older = fixture.storedScan("https://example.com/");
    fixture.storedScan("https://example.com/");
    AppModel& model = fixture.model();
    fixture.complete([&](AppModel::Done done) { model.reloadProjects(done); });
    model.pinScan(older.projectID, older.id);
    const Project project = model.projects().front();

    // A minute after the older scan, which the newer one followed a second later.
    const LocaleServices locale("en_US", older.startedAt + 1min, "UTC");
    EXPECT_EQ(Row::make(model, project, locale).subtitle, "1 minute ago");
    model.unpinScan(older.projectID);
    EXPECT_EQ(Row::make(model, project, locale).subtitle, "59 seconds ago");
}

TEST(SidebarState, TheDeletionDialogNamesThePendingWebsite) {
    EXPECT_EQ(SidebarState::deleteConfirmationTitle(Project{"p", "example.com", "", {}}),
              "Delete example.com?");
    EXPECT_EQ(SidebarState::deleteConfirmationTitle(std::nullopt), "Delete website?");
}

TEST(MCPIndicatorState, OnOnlyWhileListening) {
    struct Case {
        MCPServerPhase phase;
        bool on;
    };
    const std::vector<Case> cases{
        {{MCPServerPhase::Listening{7777}}, true}, {{MCPServerPhase::PortInUse{7777}}, false},
        {{MCPServerPhase::Failed{"boom"}}, false}, {{MCPServerPhase::Stopped{}}, false},
        {{MCPServerPhase::Starting{}}, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.phase.value.index());
        EXPECT_EQ(MCPIndicatorState::make(row.phase, "status"),
                  (MCPIndicatorState{row.on, row.on ? "MCP on" : "MCP off", "status"}));
    }
}

TEST(MCPIndicatorState, TheToolTipIsTheControllersStatusWhileStarting) {
    testing::ModelFixture fixture;
    MCPController& mcp = *fixture.model().mcp();
    mcp.setEnabled(true);
    fixture.controller.listeners.last()->report({MCPServerPhase::Starting{}});
    fixture.run();
    ASSERT_EQ(mcp.state(), MCPServerPhase{MCPServerPhase::Starting{}});
    EXPECT_EQ(MCPIndicatorState::make(mcp.state(), mcp.statusText()),
              (MCPIndicatorState{false, "MCP off", "Starting\u2026"}));
}

} // namespace
} // namespace vantorel
