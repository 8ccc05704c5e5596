#include <Vantorel/Kit/FocusRing.h>
#include <Vantorel/Kit/LegibleStyle.h>
#include <Vantorel/Kit/Theme.h>

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>

namespace vantorel {

namespace {

bool isFusion(const QStyle& style) {
    return style.name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0;
}

constexpr qreal focusRingWidth = 2;

// A control with a FocusRing of its own shows no other focus mark.
bool hasOwnRing(const QWidget* widget) {
    return widget && widget->findChild<FocusRing*>(QString(), Qt::FindDirectChildrenOnly);
}

// The keyboard's focus mark: a ring of two pixels inside `rect`.
void drawFocusRing(QPainter& painter, const QRect& rect, const QColor& colour, qreal radius) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(colour, focusRingWidth));
    painter.setBrush(Qt::NoBrush);
    const qreal inset = focusRingWidth / 2;
    painter.drawRoundedRect(QRectF(rect).adjusted(inset, inset, -inset, -inset), radius, radius);
    painter.restore();
}

// The ring's colour on what the style option lies on: the selection's
// text colour on a selected item, the accent made to stand out from a
// view's rows, or from a control's face and the window around it. Fusion
// draws a button's or a tab's face in the button colour lightened (by up
// to a half in a dark scheme), in a gradient.
QColor focusRingColor(const QStyleOption& option) {
    const QPalette& palette = option.palette;
    if (option.state & QStyle::State_Selected)
        return palette.color(QPalette::HighlightedText);
    if (option.state & QStyle::State_Item)
        return Theme::accentMark(
            palette, {palette.color(QPalette::Base), palette.color(QPalette::AlternateBase)});
    const QColor button = palette.color(QPalette::Button);
    return Theme::accentMark(palette,
                             {palette.color(QPalette::Window), button, button.lighter(150)});
}

// Mends the application's palette whenever it changes; a palette already
// legible is left alone, so the mend does not call itself again.
class PaletteKeeper final : public QObject {
public:
    using QObject::QObject;

    static void keep() {
        const QPalette current = QApplication::palette();
        const QPalette mended = Theme::legible(current);
        if (!(mended == current))
            QApplication::setPalette(mended);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange)
            keep();
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

LegibleStyle::LegibleStyle(QStyle* fusion)
    : QProxyStyle(fusion) {}

void LegibleStyle::install() {
    if (isFusion(*QApplication::style()))
        QApplication::setStyle(new LegibleStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
    // One keeper for the application's life.
    static PaletteKeeper* keeper = nullptr;
    if (!keeper) {
        keeper = new PaletteKeeper(qApp);
        qApp->installEventFilter(keeper);
    }
    PaletteKeeper::keep();
}

void LegibleStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                 QPainter* painter, const QWidget* widget) const {
    switch (element) {
    case PE_FrameLineEdit: {
        // As Fusion's, in colours that stand out: a rounded outline in the
        // frame colour, and while the field has focus a ring of two pixels
        // in the accent, which stands out from the window and the field.
        const QPalette& palette = option->palette;
        if (option->state & State_HasFocus) {
            drawFocusRing(*painter, option->rect,
                          FocusRing::color(palette, FocusRing::Ground::window), 2);
            return;
        }
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->translate(0.5, 0.5);
        painter->setBrush(Qt::NoBrush);
        painter->setPen(Theme::frameColor(palette));
        painter->drawRoundedRect(option->rect.adjusted(0, 0, -1, -1), 2, 2);
        painter->restore();
        return;
    }
    case PE_IndicatorCheckBox: {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        // Fusion's box, its outline drawn again where Fusion draws it; the
        // keyboard's focus keeps Fusion's accent outline.
        if (option->state & State_HasFocus && option->state & State_KeyboardFocusChange)
            return;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->translate(0.5, 0.5);
        painter->setBrush(Qt::NoBrush);
        painter->setPen(Theme::frameColor(option->palette));
        painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
        painter->restore();
        return;
    }
    case PE_FrameFocusRect: {
        // Fusion washes the focused item of a view with a light gradient,
        // which takes the selected row's text below what the selection's
        // colours were chosen for, and outlines it too faintly to be found
        // (a focused cell, a tool button, a check box's label): a ring at
        // 3:1 against what it lies on instead.
        if (!(option->state & State_KeyboardFocusChange) || hasOwnRing(widget))
            return;
        // A view says every focused item has the keyboard's focus: its
        // mark shows once the keyboard has moved the focus in the window.
        if (option->state & State_Item &&
            !(widget && widget->window()->testAttribute(Qt::WA_KeyboardFocusChange)))
            return;
        drawFocusRing(*painter, option->rect, focusRingColor(*option), 2);
        return;
    }
    case PE_PanelButtonCommand: {
        // Fusion marks a focused push button or pop-up menu with its
        // outline in a shade of the accent, about 2.3:1 against the window:
        // the panel as it is without the focus, and a ring over its edge.
        // Flat buttons and those with a ring of their own (FocusRing) keep theirs.
        const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
        const bool keyboardFocus =
            option->state & State_HasFocus && option->state & State_KeyboardFocusChange;
        if (!keyboardFocus || !button || button->features & QStyleOptionButton::Flat ||
            hasOwnRing(widget)) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        QStyleOptionButton unfocused(*button);
        unfocused.state &= ~State_HasFocus;
        QProxyStyle::drawPrimitive(element, &unfocused, painter, widget);
        drawFocusRing(*painter, option->rect, focusRingColor(*option), 2);
        return;
    }
    default:
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
}

void LegibleStyle::drawControl(ControlElement element, const QStyleOption* option,
                               QPainter* painter, const QWidget* widget) const {
    const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
    if (element != CE_TabBarTabLabel || !tab || !(option->state & State_HasFocus)) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    // The focused tab's mark is Fusion's own wash (about 1.1:1), which the
    // common style draws without asking this one: the label without it, and
    // the ring in its place, where the common style puts it.
    QStyleOptionTab unfocused(*tab);
    unfocused.state &= ~State_HasFocus;
    QProxyStyle::drawControl(element, &unfocused, painter, widget);
    QStyleOptionFocusRect focus;
    focus.QStyleOption::operator=(*tab);
    // On the tab's face, not a selection, whether it is the current tab or not.
    focus.state &= ~State_Selected;
    const int offset = 1 + proxy()->pixelMetric(PM_DefaultFrameWidth, option, widget);
    focus.rect = tab->rect.adjusted(offset + 1, offset, -offset - 1, -offset);
    proxy()->drawPrimitive(PE_FrameFocusRect, &focus, painter, widget);
}

} // namespace vantorel
