/*
 * Turns a named symbol and its tint into a coloured pixmap on a label, and builds the red warning
 * row used for error messages. Colours are looked up through the palette of the label concerned.
 */
#include <Vantorel/Kit/Icons.h>
#include <Vantorel/Kit/Theme.h>
#include <Vantorel/Settings/SymbolIcon.h>

#include <QHBoxLayout>
#include <QPalette>

namespace vantorel {

// The secondary tint leaves the switch and takes the final return, as would a value outside the
// listed cases.
QColor tintColor(TintedSymbol::Tint tint, const QPalette& palette) {
    using Tint = TintedSymbol::Tint;
    switch (tint) {
    case Tint::green:
        return Theme::color(Theme::SystemColor::green, palette);
    case Tint::red:
        return Theme::color(Theme::SystemColor::red, palette);
    case Tint::orange:
        return Theme::color(Theme::SystemColor::orange, palette);
    case Tint::blue:
        return Theme::color(Theme::SystemColor::blue, palette);
    case Tint::pink:
        return Theme::color(Theme::SystemColor::pink, palette);
    case Tint::secondary:
        break;
    }
    return Theme::secondaryText(palette);
}

// Colour and pixel ratio are read once, so a label must be set again after its palette or screen
// scale changes.
void setSymbol(QLabel& label, const TintedSymbol& symbol, int size) {
    label.setPixmap(Icons::pixmap(symbol.name, tintColor(symbol.tint, label.palette()),
                                  QSize(size, size), label.devicePixelRatioF()));
    // The name is kept as a property because it cannot be read back from the pixmap.
    label.setProperty("symbol", QString::fromUtf8(symbol.name.data(),
                                                  static_cast<qsizetype>(symbol.name.size())));
}

// Returns the row and hands its empty label back through text; the row owns that label.
QWidget* makeErrorLine(QLabel*& text, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* symbol = new QLabel(row);
    setSymbol(*symbol, {"exclamationmark.triangle", TintedSymbol::Tint::red}, 14);
    text = new QLabel(row);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    // Both text roles: on a form's white box a label draws with Text, not WindowText.
    Theme::setTextColor(*text, tintColor(TintedSymbol::Tint::red, text->palette()));
    layout->addWidget(symbol, 0, Qt::AlignTop);
    layout->addWidget(text, 1);
    return row;
}

} // namespace vantorel
