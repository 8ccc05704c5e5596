// What the window shows can be read in every look it meets: the fixed
// light and dark palettes, the palette Qt gives where no desktop gives one,
// and a dark KDE colour scheme as Qt reads it from kdeglobals under Fusion.
// Measured on grabs: texts at 4.5:1 against what is behind them (field
// placeholders, the selected website's name, subtitle and badge), marks
// and frames at 3:1 (field and check box frames, the badge's capsule on the
// selection, the focus ring of an accent-filled button, which keeps a band
// of the fill around it). Each look is also a screenshot of the window at
// its three sizes.

#include <Tests/Vantorel/KdeSessionTest.h>
#include <Tests/Vantorel/LookTesting.h>
#include <Tests/Vantorel/QtTesting.h>
#include <Tests/Vantorel/Shell/ShellFixture.h>
#include <Vantorel/Kit/EmptyState.h>
#include <Vantorel/Kit/Theme.h>
#include <Vantorel/MainWindow.h>
#include <Vantorel/Screens/Issues/IssuesScreen.h>
#include <Vantorel/Shell/MainView.h>
#include <Vantorel/Shell/NewScanPresenter.h>
#include <Vantorel/Shell/NewScanSheet.h>
#include <Vantorel/Shell/ProjectDetailView.h>
#include <Vantorel/Shell/ProjectRow.h>
#include <Vantorel/Shell/ScanAddressForm.h>
#include <Vantorel/Shell/ScreenHost.h>
#include <Vantorel/Shell/Sidebar.h>
#include <VantorelCore/Findings/IssueDescriptor.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

namespace vantorel {
namespace {

using testing::bestContrast;
using testing::contrast;
using testing::processEventsUntil;
using testing::ShellFixture;

// `part` of `widget`'s grab, as a rectangle of that grab.
QRect areaIn(const QWidget& widget, const QWidget& part) {
    return {part.mapTo(&widget, QPoint(0, 0)), part.size()};
}

// A field's frame against the ground around it and the field's own fill,
// and its placeholder against the fill; `around` holds the field.
void expectFieldReads(QWidget& around, QLineEdit& field) {
    SCOPED_TRACE(field.placeholderText().toStdString());
    ASSERT_TRUE(field.text().isEmpty());
    field.clearFocus();
    QApplication::processEvents();
    const QImage image = around.grab().toImage();
    const QRect area = areaIn(around, field);
    const int middle = area.center().y();
    const QPoint outside(area.left() - 2, middle);
    const QPoint inside(area.right() - 6, middle);
    const QRect frame(area.left(), area.top() + area.height() / 3, 2, area.height() / 3);
    EXPECT_GE(bestContrast(image, frame, outside), 3.0);
    EXPECT_GE(bestContrast(image, frame, inside), 3.0);
    const QRect text(area.left() + 4, area.top() + 3, area.width() / 2, area.height() - 6);
    EXPECT_GE(bestContrast(image, text, inside), 4.5);
}

// A check box's box against the ground beside it and its own fill.
void expectCheckBoxReads(QCheckBox& box) {
    SCOPED_TRACE(box.text().toStdString());
    ASSERT_FALSE(box.isChecked());
    const QImage image = box.grab().toImage();
    QStyleOptionButton option;
    option.initFrom(&box);
    const QRect indicator =
        box.style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, &box);
    const QPoint beside(indicator.right() + 2, indicator.center().y());
    EXPECT_GE(bestContrast(image, indicator, beside), 3.0);
    EXPECT_GE(bestContrast(image, indicator, indicator.center()), 3.0);
}

// The selected website's row on the highlight, and another one's badge.
void expectSidebarReads(Sidebar& sidebar) {
    QListWidget& list = *sidebar.list();
    const QImage image = sidebar.grab().toImage();
    for (int index = 0; index < list.count(); ++index) {
        ProjectRow& row = *sidebar.row(index);
        SCOPED_TRACE(row.state().name);
        const bool selected = list.item(index)->isSelected();
        const auto area = [&](const char* name) {
            return areaIn(sidebar, *row.findChild<QWidget*>(QString::fromUtf8(name)));
        };
        const QRect badge = area("criticalBadge");
        // Behind the texts: the row's ground at its far end, beyond the badge.
        const QPoint ground(areaIn(sidebar, row).right() - 1, badge.top());
        if (selected) {
            EXPECT_TRUE(testing::drawnAs(image.pixelColor(ground),
                                         QApplication::palette().color(QPalette::Highlight)));
            EXPECT_GE(bestContrast(image, area("projectName"), ground), 4.5);
            EXPECT_GE(bestContrast(image, area("projectSubtitle"), ground), 4.5);
        }
        // The number on its capsule, and the capsule, beside it, on the row.
        const QPoint capsule(badge.left() + 2, badge.center().y());
        EXPECT_GE(bestContrast(image, badge, capsule), 4.5);
        if (selected) {
            EXPECT_GE(contrast(image.pixelColor(capsule), image.pixelColor(ground)), 3.0);
        }
    }
}

// The focus ring of an accent-filled button: inside the button with a band
// of the fill around it, and at 3:1 against that fill.
void expectAccentRingReads(QPushButton& button) {
    button.window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(button.window()));
    button.clearFocus();
    QApplication::processEvents();
    const QImage before = button.grab().toImage();
    button.setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    ASSERT_TRUE(button.hasFocus());
    const QImage after = button.grab().toImage();
    const QSize size = button.size();
    EXPECT_GE(testing::pixelsStandingOut(before, after, 3.0), size.width() + size.height());
    // Nothing the ring drew touches the window around the button: its edge
    // stays the fill's.
    const QColor fill = button.palette().color(QPalette::Highlight);
    int touching = 0;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const bool nearEdge = x < 2 || y < 2 || x >= size.width() - 2 || y >= size.height() - 2;
            if (nearEdge && before.pixelColor(x, y) != after.pixelColor(x, y))
                ++touching;
        }
    EXPECT_EQ(touching, 0);
    EXPECT_TRUE(testing::drawnAs(after.pixelColor(size.width() / 2, size.height() - 2), fill, 30));
}

// Every measure, in the look in force.
void expectTheWindowReads(const testing::Look& look) {
    ShellFixture shell;
    shell.storeCriticalScan("https://shop.example/", 12);
    shell.storeCriticalScan("https://blog.example/", 3);
    shell.model().setOnboardingComplete(true);
    MainWindow window(shell.services());
    window.resize(testing::windowSizes[0]);
    window.show();
    shell.run();
    ASSERT_TRUE(processEventsUntil([&] { return window.mainView()->detail() != nullptr; }));
    Sidebar& sidebar = *window.mainView()->sidebar();
    ASSERT_EQ(sidebar.list()->count(), 2);
    {
        SCOPED_TRACE("sidebar");
        expectSidebarReads(sidebar);
    }

    // The Issues screen's search field in the toolbar.
    shell.model().setSection(AppModel::Section::issues);
    shell.run();
    auto* issues = qobject_cast<IssuesScreen*>(window.mainView()->detail()->screenHost()->screen());
    ASSERT_NE(issues, nullptr);
    ASSERT_TRUE(processEventsUntil([&] {
        shell.run();
        return issues->searchField()->isVisible();
    }));
    processEventsUntil([] { return false; }, 50);
    {
        SCOPED_TRACE("toolbar search");
        expectFieldReads(window, *issues->searchField());
    }
    testing::saveAtWindowSizes(window, QStringLiteral("legible-issues"), look);
    window.resize(testing::windowSizes[0]);

    // The New Scan sheet: its address, and the Advanced options' fields.
    shell.model().setShowingNewScan(true);
    shell.run();
    auto* sheet = window.findChild<NewScanSheet*>();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(processEventsUntil([&] { return sheet->isVisible(); }));
    ScanAddressForm& form = *sheet->form();
    form.advancedToggle()->click();
    processEventsUntil([] { return false; }, 50);
    {
        SCOPED_TRACE("new scan");
        expectFieldReads(*sheet, *form.addressField());
        form.renderSwitch()->setChecked(false);
        expectCheckBoxReads(*form.renderSwitch());
    }
    testing::saveScreenshot(*sheet, QStringLiteral("legible-new-scan-%1").arg(look.name));
    sheet->cancelButton()->click();
    shell.run();

    // An accent-filled button's ring: the empty state's, once no website is left.
    for (const Project& project : shell.model().projects())
        shell.store().deleteProject(project.id);
    shell.model().reloadProjects();
    shell.run();
    auto* empty = qobject_cast<EmptyState*>(window.mainView()->noSelection());
    ASSERT_TRUE(processEventsUntil([&] { return empty && empty->isVisible(); }));
    {
        SCOPED_TRACE("accent ring");
        expectAccentRingReads(*empty->actionButton());
    }
}

// Qt's own palette where no desktop gives one (as under a bare X server),
// mended as the application mends the platform's.
testing::Look qtOwnLook() {
    return {"qt", Theme::legible(testing::platformPalette())};
}

TEST(LegibleLook, TextsMarksAndFramesStandOutInEveryLook) {
    testing::application();
    const auto fixed = testing::looks();
    std::vector<testing::Look> looks(fixed.begin(), fixed.end());
    looks.push_back(qtOwnLook());
    for (const testing::Look& look : looks) {
        SCOPED_TRACE(look.name);
        const testing::PaletteScope palette(look.palette);
        expectTheWindowReads(look);
    }
}

// The mend itself: what a platform gives, what the application makes of it.
TEST(LegibleLook, APlatformPaletteIsMendedWhereItFallsShort) {
    const QPalette kde = testing::breezeDarkPlatformPalette();
    const QPalette mended = Theme::legible(kde);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        SCOPED_TRACE(group);
        const auto colour = [&](QPalette::ColorRole role) { return mended.color(group, role); };
        EXPECT_GE(contrast(Theme::over(colour(QPalette::PlaceholderText), colour(QPalette::Base)),
                           colour(QPalette::Base)),
                  4.5);
        // Dimmer than the text, still: it is a placeholder.
        EXPECT_LT(contrast(colour(QPalette::PlaceholderText), colour(QPalette::Base)),
                  contrast(colour(QPalette::Text), colour(QPalette::Base)));
        EXPECT_GE(contrast(colour(QPalette::Highlight), colour(QPalette::HighlightedText)), 4.5);
        EXPECT_GE(contrast(colour(QPalette::Link), colour(QPalette::Base)), 4.5);
        EXPECT_GE(contrast(colour(QPalette::Link), colour(QPalette::Window)), 4.5);
        // What already reads stays as it was.
        EXPECT_EQ(colour(QPalette::Window), kde.color(group, QPalette::Window));
        EXPECT_EQ(colour(QPalette::HighlightedText), kde.color(group, QPalette::HighlightedText));
    }
    EXPECT_EQ(Theme::legible(mended), mended);
    // Set as a platform sets it, the application mends it.
    {
        testing::application();
        const testing::PaletteScope platform(kde);
        EXPECT_EQ(QApplication::palette().color(QPalette::PlaceholderText),
                  mended.color(QPalette::PlaceholderText));
        EXPECT_EQ(QApplication::palette().color(QPalette::Highlight),
                  mended.color(QPalette::Highlight));
    }
    for (const testing::Look& look : testing::looks()) {
        SCOPED_TRACE(look.name);
        EXPECT_EQ(Theme::legible(look.palette), look.palette);
        EXPECT_GE(contrast(Theme::frameColor(look.palette), look.palette.color(QPalette::Window)),
                  3.0);
        EXPECT_GE(contrast(Theme::over(Theme::secondaryText(look.palette),
                                       look.palette.color(QPalette::Window)),
                           look.palette.color(QPalette::Window)),
                  4.5);
    }
}

class KdeLook : public testing::KdeSessionTest {};

TEST_F(KdeLook, ADarkSchemeFromKdeglobalsStandsOutToo) {
    if (reportedFromRealDisplay())
        return;
    testing::application();
    // The scheme was read: Breeze Dark's window, and the light scheme's
    // placeholder that Qt leaves in it.
    const QPalette platform = testing::platformPalette();
    ASSERT_EQ(platform.color(QPalette::Window), QColor(42, 46, 50));
    ASSERT_LT(contrast(Theme::over(platform.color(QPalette::PlaceholderText),
                                   platform.color(QPalette::Base)),
                       platform.color(QPalette::Base)),
              1.5);
    // Set as the platform sets it; the application mends it.
    const testing::PaletteScope palette(platform);
    EXPECT_EQ(QApplication::palette(), Theme::legible(platform));
    expectTheWindowReads({"kde", QApplication::palette()});
}

} // namespace
} // namespace vantorel
