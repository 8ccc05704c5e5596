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
        // As Fusion's, in colours that stand out: a rounded outline, the
        // accent's with a soft inner line while the field has focus.
        const bool focused = option->state & State_HasFocus;
        const QColor outline =
            focused ? Theme::accentMark(option->palette) : Theme::frameColor(option->palette);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->translate(0.5, 0.5);
        painter->setBrush(Qt::NoBrush);
        painter->setPen(outline);
        const QRect rect = option->rect;
        painter->drawRoundedRect(rect.adjusted(0, 0, -1, -1), 2, 2);
        if (focused) {
            QColor soft = outline;
            soft.setAlpha(90);
            painter->setPen(soft);
            painter->drawRoundedRect(rect.adjusted(1, 1, -2, -2), 1.7, 1.7);
        }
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
        // colours were chosen for: its outline alone, as Fusion draws it.
        if (!(option->state & State_KeyboardFocusChange))
            return;
        QColor outline = Theme::accentMark(option->palette);
        outline.setAlpha(160);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->translate(0.5, 0.5);
        painter->setBrush(Qt::NoBrush);
        painter->setPen(outline);
        painter->drawRoundedRect(option->rect.adjusted(0, 0, -1, -1), 1, 1);
        painter->restore();
        return;
    }
    default:
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
}

} // namespace vantorel
