// What assistive technologies are told about the kit's combined elements.

#include <Tests/Vantorel/QtTesting.h>
#include <Vantorel/Kit/Accessibility.h>
#include <Vantorel/Kit/SeverityBadge.h>
#include <Vantorel/Kit/StatTile.h>

#include <QAccessible>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

namespace vantorel {
namespace {

using testing::application;

// False also covers a widget that has no accessibility interface, so a true result proves both
// that the interface exists and that it carries the invisible flag.
bool reportedInvisible(QWidget* widget) {
    QAccessibleInterface* interface = QAccessible::queryAccessibleInterface(widget);
    return interface && interface->state().invisible;
}

TEST(Accessibility, HiddenWidgetsAreReportedInvisibleOthersAreNot) {
    application();
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* hidden = new QLabel;
    hidden->setTextFormat(Qt::PlainText);
    hidden->setText(QStringLiteral("12,345"));
    auto* shown = new QLabel;
    shown->setTextFormat(Qt::PlainText);
    shown->setText(QStringLiteral("Pages analyzed"));
    layout->addWidget(hidden);
    layout->addWidget(shown);
    // Asked before it is hidden, as a screen reader may have done.
    ASSERT_NE(QAccessible::queryAccessibleInterface(hidden), nullptr);
    // Qt keeps the interface it made for a widget, so hiding has to take effect on one that
    // already exists and not just on a later query.
    Accessibility::hide(*hidden);
    window.show();
    // Qt reports a widget in an unshown window as invisible too, so the window must be on screen
    // before the flag can tell the two labels apart.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(reportedInvisible(hidden));
    EXPECT_FALSE(reportedInvisible(shown));
    // A label's accessible name is normally its text, so "12,345" would still be read here if just
    // the flag were set.
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(hidden)->text(QAccessible::Name).isEmpty());
    EXPECT_EQ(QAccessible::queryAccessibleInterface(shown)->text(QAccessible::Name),
              QStringLiteral("Pages analyzed"));
}

TEST(Accessibility, TilesAndBadgesReadAsOneElement) {
    application();
    StatTile tile(LocaleServices("en_US"), QStringLiteral("Pages analyzed"), 12345);
    tile.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tile));
    // The labels inside the tile are silenced because the tile's own name already joins caption
    // and number; otherwise both would be read twice.
    for (QLabel* part : tile.findChildren<QLabel*>()) {
        SCOPED_TRACE(part->objectName().toStdString());
        EXPECT_TRUE(reportedInvisible(part));
    }
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&tile)->text(QAccessible::Name),
              QStringLiteral("Pages analyzed, 12,345"));
    // Built with its word showing, so there is a visible label that could repeat the badge's own
    // name.
    SeverityBadge badge(Severity::high, true);
    badge.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&badge));
    for (QLabel* part : badge.findChildren<QLabel*>())
        EXPECT_TRUE(reportedInvisible(part));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&badge)->text(QAccessible::Name),
              QStringLiteral("High"));
}

} // namespace
} // namespace vantorel
