/*
 * Converts UTF-8 views to QString and switches labels, alone or inside a message box, to plain
 * text.
 */
#include <Vantorel/Kit/PlainText.h>

#include <QLabel>
#include <QMessageBox>

namespace vantorel {

QString qtText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(parent);
    // Set before the text, so that markup detection never applies to it.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

void makePlainText(QMessageBox& box) {
    box.setTextFormat(Qt::PlainText);
    for (QLabel* label : box.findChildren<QLabel*>())
        label->setTextFormat(Qt::PlainText);
}

} // namespace vantorel
