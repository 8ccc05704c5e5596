#include <Vantorel/Settings/SymbolIcon.h>

#include <QHBoxLayout>
#include <QPainter>
#include <QPalette>

namespace vantorel {

QColor tintColor(TintedSymbol::Tint tint, const QPalette& palette) {
    using Tint = TintedSymbol::Tint;
    switch (tint) {
    case Tint::green:
        return QColor(0x28, 0xa7, 0x45);
    case Tint::red:
        return QColor(0xd7, 0x30, 0x2f);
    case Tint::orange:
        return QColor(0xf0, 0x8a, 0x00);
    case Tint::blue:
        return QColor(0x1f, 0x6f, 0xeb);
    case Tint::pink:
        return QColor(0xe0, 0x3e, 0x76);
    case Tint::secondary:
        break;
    }
    return palette.color(QPalette::PlaceholderText);
}

void setSymbol(QLabel& label, const TintedSymbol& symbol, int size) {
    // Until the shared icon set is in, the symbol is a tinted dot of its
    // size, named for assistive technology.
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(tintColor(symbol.tint, label.palette()));
        painter.drawEllipse(QRectF(2, 2, size - 4, size - 4));
    }
    label.setPixmap(pixmap);
    label.setProperty("symbol", QString::fromUtf8(symbol.name.data(),
                                                  static_cast<qsizetype>(symbol.name.size())));
}

QWidget* makeErrorLine(QLabel*& text, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* symbol = new QLabel(row);
    setSymbol(*symbol, {"exclamationmark.triangle", TintedSymbol::Tint::red}, 14);
    text = new QLabel(row);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    QPalette palette = text->palette();
    palette.setColor(QPalette::WindowText, tintColor(TintedSymbol::Tint::red, palette));
    text->setPalette(palette);
    layout->addWidget(symbol, 0, Qt::AlignTop);
    layout->addWidget(text, 1);
    return row;
}

} // namespace vantorel
