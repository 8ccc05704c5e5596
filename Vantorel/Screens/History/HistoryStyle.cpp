#include <Vantorel/Kit/Theme.h>
#include <Vantorel/Screens/History/HistoryStyle.h>

namespace vantorel::HistoryStyle {

QLabel* plainLabel(std::string_view text, QWidget* parent) {
    return plainLabel(qtText(text), parent);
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
