/*
 * Makes the labels: both plainLabel overloads end in the one that fixes the text format, and
 * secondaryCaption styles its result.
 */
#include <Vantorel/Kit/Theme.h>
#include <Vantorel/Screens/History/HistoryStyle.h>

namespace vantorel::HistoryStyle {

QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(parent);
    // By default a QLabel guesses the format from its text and would render markup found in it.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

QLabel* plainLabel(std::string_view text, QWidget* parent) {
    return plainLabel(qText(text), parent);
}

QLabel* secondaryCaption(const QString& text, QWidget* parent) {
    QLabel* label = plainLabel(text, parent);
    label->setFont(Theme::font(Theme::TextStyle::caption));
    Theme::setSecondaryText(*label);
    return label;
}

void makeSelectable(QLabel& label) {
    label.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

} // namespace vantorel::HistoryStyle
