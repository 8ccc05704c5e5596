/*
 * Turns UTF-8 into QString by explicit length, as a string_view need not end in a null, and builds
 * plain-text labels.
 */
#include <Vantorel/Shell/ShellText.h>

#include <QLabel>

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

} // namespace vantorel
