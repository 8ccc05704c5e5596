// The settings window: its four tabs at a fixed size, the crawler tab's
// fields written through to the settings and shown again from them, the
// stepper, Restore Defaults, and the About tab's version line, update
// route and links.

#include <Tests/Vantorel/LookTesting.h>
#include <Tests/Vantorel/QtTesting.h>
#include <Tests/Vantorel/ScreenTesting.h>
#include <Tests/Vantorel/Settings/SettingsModelFixture.h>
#include <Vantorel/Kit/PlainText.h>
#include <Vantorel/Kit/SegmentedControl.h>
#include <Vantorel/Kit/Theme.h>
#include <Vantorel/Settings/AboutView.h>
#include <Vantorel/Settings/CrawlerSettingsView.h>
#include <Vantorel/Settings/MCPConfigurationText.h>
#include <Vantorel/Settings/MCPSetupPanel.h>
#include <Vantorel/Settings/SettingsWindow.h>
#include <VantorelCore/Support/RawValueEnum.h>
#include <VantorelMCP/Setup/MCPClientSetup.h>
#include <VantorelModel/Screens/MCPSetupPanelModel.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace vantorel {
namespace {

using Property = CrawlerSettings::Property;
using testing::application;

// The tests find a crawler control by this object name, built from the enum's number: a property
// whose value is 3 is looked up as "setting-3". The view has to name its controls by the same
// numbers, or findChild returns null.
QString fieldName(Property property) {
    return QStringLiteral("setting-%1").arg(static_cast<int>(property));
}

// Types the text into the field and leaves it, as a commit does.
void commit(QLineEdit& field, const QString& text) {
    field.setText(text);
    // Setting the text from code never emits editingFinished, which Qt sends on Enter or loss of
    // focus, so it is emitted by hand.
    emit field.editingFinished();
}

// A channel that allows checks and counts them, so a test can tell that a click on the button
// reached it exactly once.
class CheckingChannel final : public UpdateChannel {
public:
    std::string statusMessage() const override { return "Updates are checked here."; }
    bool canCheckForUpdates() const override { return true; }
    void checkForUpdates() override { ++checks; }
    int checks = 0;
};

class SettingsWindowTest : public ::testing::Test {
protected:
    // A QApplication has to exist before any widget. The members below are constructed before this
    // runs, so windows and views are made in the test bodies.
    void SetUp() override { application(); }

    // Tests that use fixture.crawler call make() first and dereference the pointer only
    // afterwards.
    testing::SettingsModelFixture fixture;
    testing::FakeDesktop desktop;
};

TEST_F(SettingsWindowTest, FourTabsAtOneFixedSize) {
    SettingsWindow window(desktop.services(fixture.make()));
    window.show();
    QTabWidget* tabs = window.tabs();
    // An assertion, because the loops below index the tabs and the four names by this count.
    ASSERT_EQ(tabs->count(), 4);
    QStringList titles;
    for (int index = 0; index < tabs->count(); ++index) {
        titles << tabs->tabText(index);
        EXPECT_FALSE(tabs->tabIcon(index).isNull());
    }
    EXPECT_EQ(titles, (QStringList{"MCP", "Crawler", "Exports", "About"}));
    EXPECT_EQ(tabs->currentIndex(), 0);
    ASSERT_NE(window.mcpPanel(), nullptr);

    const char* names[] = {"settings-tab-mcp", "settings-tab-crawler", "settings-tab-exports",
                           "settings-tab-about"};
    for (int index = 0; index < tabs->count(); ++index) {
        SCOPED_TRACE(index);
        tabs->setCurrentIndex(index);
        // Lets the layout of the newly shown page take effect before the size is read; a page that
        // needs more room than the others would show up here as a grown window.
        QApplication::processEvents();
        EXPECT_EQ(window.size(), SettingsWindow::contentSize);
        testing::saveScreenshot(window, names[index]);
    }
}

TEST_F(SettingsWindowTest, OpeningAgainRaisesTheOneWindowAndClosingStartsAfresh) {
    const ScreenServices services = desktop.services(fixture.make());
    SettingsWindow& first = SettingsWindow::open(services);
    EXPECT_EQ(&SettingsWindow::open(services), &first);

    // The 1 is only put in the field and never applied, so it lives in this window alone. The
    // second window has to show the stored port, 18472, instead.
    first.mcpPanel()->findChild<QLineEdit*>("port")->setText("1");
    first.close();
    // The window is not gone when close() returns: current() turns null only as events are
    // processed, so the second open() waits for that.
    ASSERT_TRUE(testing::processEventsUntil([] { return SettingsWindow::current() == nullptr; }));
    SettingsWindow& second = SettingsWindow::open(services);
    EXPECT_EQ(second.mcpPanel()->findChild<QLineEdit*>("port")->text(), "18472");
    second.close();
    // The window is shared beyond this test, so it is gone before the services it was opened with
    // go out of scope.
    testing::processEventsUntil([] { return SettingsWindow::current() == nullptr; });
}

TEST_F(SettingsWindowTest, NumberFieldsCommitTheClampedValueAndShowItAgain) {
    fixture.make();
    // The pinned locale fixes the grouping sign, so 10000 is shown as "10,000" on every machine.
    CrawlerSettingsView view(*fixture.crawler, testing::pinnedLocale());
    // What is typed, the number the settings then hold, and the text the field shows for it after
    // the commit.
    struct Case {
        Property property;
        const char* typed;
        std::int64_t stored;
        const char* shown;
    };
    // The rows share one set of settings and run in order. The third depends on the second: text
    // that is no number leaves the stored 10000 alone and brings "10,000" back. Zero is raised to
    // 1 for maxPages but is a value of its own for minWordCount.
    const Case cases[] = {
        {Property::maxPages, "0", 1, "1"},
        {Property::maxPages, "20000", 10000, "10,000"},
        {Property::maxPages, "not a number", 10000, "10,000"},
        {Property::minTitleLength, "70", 60, "60"},
        {Property::largeHTMLKilobytes, "6000", 5000, "5,000"},
        {Property::minWordCount, "0", 0, "0"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.typed);
        auto* field = view.findChild<QLineEdit*>(fieldName(row.property));
        ASSERT_NE(field, nullptr);
        commit(*field, row.typed);
        // The settings and the field are checked apart: a clamped value could be stored while the
        // field still showed what was typed, as with 20000 stored as 10000.
        EXPECT_EQ(CrawlerSettingsForm::integerValue(*fixture.crawler, row.property), row.stored);
        EXPECT_EQ(field->text(), row.shown);
    }
}

TEST_F(SettingsWindowTest, TheStepperStopsAtItsEndsAndRestoreDefaultsResetsEveryControl) {
    fixture.make();
    CrawlerSettingsView view(*fixture.crawler, testing::pinnedLocale());
    auto* down = view.findChild<QToolButton*>("concurrencyDown");
    auto* up = view.findChild<QToolButton*>("concurrencyUp");
    auto* label = view.findChild<QLabel*>("concurrencyLabel");
    ASSERT_TRUE(down && up && label);

    // Set on the settings and not by clicks, so that one click reaches the end: 2 goes to 1 here,
    // and 15 to 16 below. It also shows that the view follows changes made outside it.
    fixture.crawler->setConcurrency(2);
    down->click();
    EXPECT_EQ(fixture.crawler->concurrency(), 1);
    EXPECT_FALSE(down->isEnabled());
    EXPECT_EQ(label->text(), "Simultaneous requests: 1");
    fixture.crawler->setConcurrency(15);
    up->click();
    EXPECT_EQ(fixture.crawler->concurrency(), 16);
    EXPECT_FALSE(up->isEnabled());
    EXPECT_EQ(label->text(), "Simultaneous requests: 16");

    auto* robots = view.findChild<QCheckBox*>(fieldName(Property::respectRobotsTxt));
    auto* scope = view.findChild<QComboBox*>(fieldName(Property::scope));
    auto* pages = view.findChild<QLineEdit*>(fieldName(Property::maxPages));
    ASSERT_TRUE(robots && scope && pages);
    robots->click();
    EXPECT_FALSE(fixture.crawler->respectRobotsTxt());
    // The scope is changed behind the combo box's back; the text expected below proves that the
    // box follows the settings.
    fixture.crawler->setScope(CrawlScope::path);
    commit(*pages, "42");
    EXPECT_EQ(scope->currentText(), "This folder only");

    // Three controls were moved off their defaults above, the scope, the page limit and the robots
    // switch, and each has to return. The two fields checked after them were not touched and have
    // to stay as they were.
    view.findChild<QPushButton*>("restoreDefaults")->click();
    EXPECT_EQ(pages->text(), "500");
    EXPECT_EQ(scope->currentText(), "This domain");
    EXPECT_TRUE(robots->isChecked());
    EXPECT_EQ(view.findChild<QLineEdit*>(fieldName(Property::minTitleLength))->text(), "10");
    EXPECT_EQ(view.findChild<QLineEdit*>(fieldName(Property::largeHTMLKilobytes))->text(), "1,000");
    // The default number of requests is not written out here; the label only has to agree with
    // what the settings hold after the reset.
    EXPECT_EQ(label->text().toStdString(),
              "Simultaneous requests: " + std::to_string(fixture.crawler->concurrency()));
}

TEST_F(SettingsWindowTest, AboutShowsTheVersionLineAndOffersACheckOnlyWhereTheChannelAllowsOne) {
    PendingDirectUpdateChannel direct;
    AboutView plain(direct, desktop.opener, "1.4.0", "212");
    // The line is put together from the version, the build in brackets and the channel's name
    // after a middle dot.
    EXPECT_EQ(plain.findChild<QLabel*>("versionLine")->text(), "Version 1.4.0 (212) \u00B7 Direct");
    EXPECT_EQ(plain.findChild<QLabel*>("updateStatus")->text().toStdString(),
              direct.statusMessage());
    // Where the channel allows no check the button is left out altogether, not just disabled.
    EXPECT_EQ(plain.findChild<QPushButton*>("checkForUpdates"), nullptr);

    CheckingChannel checking;
    AboutView withCheck(checking, desktop.opener, "1.4.0", "212");
    auto* check = withCheck.findChild<QPushButton*>("checkForUpdates");
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->text(), "Check for Updates\u2026");
    check->click();
    EXPECT_EQ(checking.checks, 1);

    QStringList titles;
    // The links share one object name, and findChildren returns siblings in child order, so the
    // titles and the opened addresses can be compared as ordered lists. Only the first view's
    // links are clicked, which leaves exactly three entries in the opener.
    for (QPushButton* link : plain.findChildren<QPushButton*>("link")) {
        titles << link->text();
        link->click();
    }
    EXPECT_EQ(titles, (QStringList{"vantorel.org", "Support", "Privacy"}));
    EXPECT_EQ(desktop.opener->opened,
              (std::vector<std::string>{"https://vantorel.org", "https://vantorel.org/support",
                                        "https://vantorel.org/privacy"}));
}

// The MCP tab's window, shown, in a look.
struct MCPTab {
    explicit MCPTab(const testing::Look& look)
        : palette(look.palette)
        , window(desktop.services(fixture.make())) {
        window.show();
        // EXPECT and not ASSERT, since ASSERT returns from the function and cannot be used in a
        // constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    MCPSetupPanel& panel() const { return *window.mcpPanel(); }
    // Several turns, because handling one layout event can post another; a single pass could leave
    // sizes half updated.
    void settle() const {
        for (int turn = 0; turn < 5; ++turn)
            QApplication::processEvents();
    }

    // Members are built in this order and destroyed in reverse: the palette is in force before the
    // window is made and outlasts it, and the window comes last because its services are made from
    // the fixture and the desktop.
    testing::PaletteScope palette;
    testing::SettingsModelFixture fixture;
    testing::FakeDesktop desktop;
    SettingsWindow window;
};

TEST(SettingsMCPTab, WithTheTokenRequiredTheSnippetShowsEveryLineAtOnce) {
    application();
    for (const testing::Look& look : testing::looks()) {
        for (const MCPClient client : allCases<MCPClient>()) {
            SCOPED_TRACE(std::string(look.name) + ", " + std::string(rawValue(client)));
            MCPTab tab(look);
            tab.panel()
                .findChild<SegmentedControl*>("clientPicker")
                ->setCurrentIndex(static_cast<int>(client));
            tab.settle();
            tab.panel().findChild<QCheckBox*>("requireToken")->click();
            tab.settle();
            const auto* snippet = tab.panel().findChild<MCPConfigurationText*>();
            EXPECT_EQ(
                snippet->text().toStdString(),
                MCPClientSetup::displayConfiguration(client, "http://127.0.0.1:18472/mcp", true));
            // Tall enough for every wrapped line of it, the masked header's included.
            const QLabel* lines = snippet->findChild<QLabel*>();
            // heightForWidth is the height the wrapped text needs at the label's present width;
            // anything less would cut lines off.
            EXPECT_GE(lines->height(), lines->heightForWidth(lines->width()));
            if (client == MCPClient::claudeCode)
                testing::saveScreenshot(tab.window,
                                        QStringLiteral("settings-mcp-token-%1").arg(look.name));
        }
    }
}

// The pixels of a label's grab drawn in (or very near) a colour.
int pixelsDrawnIn(QLabel& label, const QColor& colour) {
    const QImage image = label.grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (testing::contrast(image.pixelColor(x, y), colour) < 1.2)
                ++count;
    return count;
}

// Compares the whole text exactly and returns the first match at any depth, or null. Hidden labels
// are found too, so callers check visibility themselves.
QLabel* labelWithText(QWidget& parent, const QString& text) {
    for (QLabel* label : parent.findChildren<QLabel*>())
        if (label->text() == text)
            return label;
    return nullptr;
}

// The port error is red, and it comes and goes in room kept for it: what
// stands below the port stays where it was.
TEST(SettingsMCPTab, ThePortErrorIsDrawnInRedAndMovesNothing) {
    application();
    for (const testing::Look& look : testing::looks()) {
        SCOPED_TRACE(look.name);
        MCPTab tab(look);
        tab.settle();
        auto* below = tab.panel().findChild<QWidget*>("requireToken");
        // Measured afresh at each call and in window coordinates, so a shift of any parent in
        // between is noticed as well.
        const auto place = [&] { return below->mapTo(&tab.window, QPoint(0, 0)); };
        const QPoint before = place();
        auto* port = tab.panel().findChild<QLineEdit*>("port");
        port->setText("http");
        // QLineEdit emits textEdited only for a user's typing, not for setText, so it is sent by
        // hand.
        emit port->textEdited(port->text());
        tab.settle();
        EXPECT_EQ(place(), before);
        tab.panel().findChild<QPushButton*>("applyPort")->click();
        tab.settle();
        QLabel* message = labelWithText(*tab.panel().findChild<QWidget*>("portError"),
                                        QStringLiteral("Enter a port from 1024 to 65535."));
        ASSERT_NE(message, nullptr);
        ASSERT_TRUE(message->isVisible());
        // The strokes of the text: red ones, none in the primary text colour.
        EXPECT_GT(pixelsDrawnIn(*message, Theme::color(Theme::SystemColor::red, look.palette)), 20);
        EXPECT_EQ(pixelsDrawnIn(*message, look.palette.color(QPalette::Text)), 0);
        EXPECT_EQ(place(), before);
        testing::saveScreenshot(tab.window,
                                QStringLiteral("settings-mcp-port-error-%1").arg(look.name));
        // 18472 lies within 1024 to 65535, so applying it takes the error away. The label is
        // hidden and not deleted, which keeps the pointer usable below.
        port->setText(QStringLiteral("18472"));
        emit port->textEdited(port->text());
        tab.panel().findChild<QPushButton*>("applyPort")->click();
        tab.settle();
        EXPECT_FALSE(message->isVisible());
        EXPECT_EQ(place(), before);
    }
}

// A switch's subtitle on the form's box is secondary text, not drawn in the
// primary colour as the box's own text role would give it.
TEST(SettingsMCPTab, SubtitlesAreDrawnInTheSecondaryColour) {
    application();
    for (const testing::Look& look : testing::looks()) {
        SCOPED_TRACE(look.name);
        MCPTab tab(look);
        QLabel* subtitle = labelWithText(tab.panel(), qtText(MCPSetupPanelModel::networkSubtitle));
        ASSERT_NE(subtitle, nullptr);
        ASSERT_TRUE(subtitle->isVisible());
        // Ink there is, but none of it in the primary colour.
        const QImage image = subtitle->grab().toImage();
        // Without this an empty label would pass the next check, as it has no pixels in the
        // primary colour either.
        EXPECT_GE(testing::bestContrast(image, image.rect(), QPoint(0, 0)), 2.0);
        EXPECT_EQ(pixelsDrawnIn(*subtitle, look.palette.color(QPalette::Text)), 0);
    }
}

} // namespace
} // namespace vantorel
