#include <Vantorel/Kit/PlainText.h>

#include <QLabel>
#include <QMessageBox>

namespace vantorel {

QString qtText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

QString withPortsKeptOn(QString text) {
    for (qsizetype index = text.size() - 1; index > 0; --index)
        if (text[index].isDigit() && text[index - 1] == QLatin1Char(':'))
            text.insert(index, QChar(0x2060));
    return text;
}

void makePlainText(QMessageBox& box) {
    box.setTextFormat(Qt::PlainText);
    for (QLabel* label : box.findChildren<QLabel*>())
        label->setTextFormat(Qt::PlainText);
}

} // namespace vantorel
