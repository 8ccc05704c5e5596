// The kit's keyboard focus marks: every control whose look a style sheet
// or its own painting draws (accent-filled, flat and link buttons, joined
// segments, a disclosure's title, whole-row buttons) shows a mark that
// stands out from what it covers once Tab reaches it, in light and dark,
// and none when a click gave it focus.

#include <Tests/Vantorel/LookTesting.h>
#include <Tests/Vantorel/QtTesting.h>
#include <Vantorel/Kit/Disclosure.h>
#include <Vantorel/Kit/LinkButton.h>
#include <Vantorel/Kit/PlainText.h>
#include <Vantorel/Kit/RowButton.h>
#include <Vantorel/Kit/SegmentedControl.h>
#include <Vantorel/Kit/Theme.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>
#include <memory>
#include <string>

namespace vantorel {
namespace {

using testing::application;
using testing::Look;
using testing::looks;
using testing::PaletteScope;
using testing::pixelsStandingOut;

// A window with a field that has focus first and the control under test
// next in the tab order.
struct FocusWindow {
    explicit FocusWindow(const std::function<QWidget*(QWidget* parent)>& make) {
        auto* layout = new QVBoxLayout(&window);
        start = new QLineEdit(&window);
        layout->addWidget(start);
        control = make(&window);
        layout->addWidget(control, 0, Qt::AlignLeft);
        layout->addStretch(1);
        window.resize(360, 200);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        start->setFocus();
        QApplication::processEvents();
    }
    QImage grab() const { return target()->grab().toImage(); }
    // The widget that takes focus: the first segment of a segmented control.
    QWidget* target() const {
        if (auto* segments = qobject_cast<SegmentedControl*>(control))
            return segments->segment(0);
        if (auto* disclosure = qobject_cast<Disclosure*>(control))
            return disclosure->toggleButton();
        return control;
    }

    QWidget window;
    QLineEdit* start = nullptr;
    QWidget* control = nullptr;
};

struct Control {
    const char* name;
    std::function<QWidget*(QWidget*)> make;
};

std::vector<Control> controls() {
    return {
        {"prominent button",
         [](QWidget* parent) {
             auto* button = new QPushButton(QStringLiteral("Connect Your AI Agent"), parent);
             Theme::applyButtonStyle(*button, Theme::ButtonStyle::prominent);
             return button;
         }},
        {"plain button",
         [](QWidget* parent) {
             auto* button = new QPushButton(QStringLiteral("Stop Scan"), parent);
             Theme::applyButtonStyle(*button, Theme::ButtonStyle::plain);
             return button;
         }},
        {"link button",
         [](QWidget* parent) {
             return new LinkButton(QStringLiteral("Scan in Vantorel"), parent);
         }},
        {"selected segment",
         [](QWidget* parent) {
             auto* segments = new SegmentedControl(
                 {QStringLiteral("Overview"), QStringLiteral("Issues")}, parent);
             segments->setCurrentIndex(0);
             return segments;
         }},
        {"segment not selected",
         [](QWidget* parent) {
             auto* segments =
                 new SegmentedControl({QStringLiteral("All"), QStringLiteral("Critical")}, parent);
             segments->setCurrentIndex(1);
             return segments;
         }},
        {"disclosure",
         [](QWidget* parent) {
             return new Disclosure(QStringLiteral("Advanced options"),
                                   new QLabel(QStringLiteral("x")), parent);
         }},
        {"row button",
         [](QWidget* parent) {
             auto* row = new RowButton(parent);
             row->rowLayout()->addWidget(plainLabel(QStringLiteral("Missing title")));
             row->rowLayout()->addStretch(1);
             row->rowLayout()->addWidget(plainLabel(QStringLiteral("12")));
             row->setFixedWidth(240);
             return row;
         }},
    };
}

TEST(FocusMark, TabShowsAMarkThatStandsOutOnEveryKitControl) {
    application();
    for (const Look& look : looks()) {
        for (const Control& control : controls()) {
            SCOPED_TRACE(std::string(look.name) + ", " + control.name);
            const PaletteScope palette(look.palette);
            FocusWindow window(control.make);
            const QImage before = window.grab();
            QTest::keyClick(window.start, Qt::Key_Tab);
            ASSERT_TRUE(window.target()->hasFocus());
            const QImage after = window.grab();
            // A ring around the control: at least one pixel in two along its
            // edge, each at 3:1 against what it covers.
            const QSize size = window.target()->size();
            EXPECT_GE(pixelsStandingOut(before, after, 3.0), size.width() + size.height());
            testing::saveScreenshot(window.window,
                                    QStringLiteral("focus-mark-%1-%2")
                                        .arg(QString::fromUtf8(look.name),
                                             QString::fromUtf8(control.name).replace(' ', '-')));
        }
    }
}

TEST(FocusMark, AClickThatGivesFocusShowsNone) {
    application();
    for (const Control& control : controls()) {
        SCOPED_TRACE(control.name);
        FocusWindow window(control.make);
        const QImage before = window.grab();
        window.target()->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(window.target()->hasFocus());
        EXPECT_EQ(pixelsStandingOut(before, window.grab(), 3.0), 0);
    }
}

} // namespace
} // namespace vantorel
