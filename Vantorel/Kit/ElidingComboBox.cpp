/*
 * A combo box that limits how wide it asks to be and draws its chosen title cut to fit. Both size
 * hints turn a number of average characters into a full control size through sizeForText, and
 * painting cuts the title to the width the style leaves for the field.
 */
#include <Vantorel/Kit/ElidingComboBox.h>

#include <QAbstractItemView>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <algorithm>

namespace vantorel {

namespace {

// Room for a word or two of the chosen title, however narrow the menu gets.
constexpr int fewestCharacters = 6;

} // namespace

ElidingComboBox::ElidingComboBox(int preferredCharacters, QWidget* parent)
    : QComboBox(parent)
    , m_preferredCharacters(preferredCharacters) {
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize ElidingComboBox::sizeForText(int textWidth) const {
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // The style adds its frame and arrow around the text, so the result fits whichever style is in
    // use.
    return style()->sizeFromContents(QStyle::CT_ComboBox, &option,
                                     QSize(textWidth, fontMetrics().height()), this);
}

QSize ElidingComboBox::sizeHint() const {
    const QSize widest = QComboBox::sizeHint();
    if (m_preferredCharacters <= 0)
        return widest;
    // With an average character of 7 pixels and 20 preferred characters, the title gets 140
    // pixels, unless the widest entry needs less.
    const QSize preferred = sizeForText(fontMetrics().averageCharWidth() * m_preferredCharacters);
    return QSize(std::min(widest.width(), preferred.width()), widest.height());
}

QSize ElidingComboBox::minimumSizeHint() const {
    const QSize fewest = sizeForText(fontMetrics().averageCharWidth() * fewestCharacters);
    // Capped by the hint, so that a menu of very short entries never has a minimum above its
    // preferred width.
    return QSize(std::min(fewest.width(), sizeHint().width()), sizeHint().height());
}

int ElidingComboBox::fieldWidth() const {
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // The style draws the title 1 pixel inside the field on either side.
    return style()
               ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this)
               .width() -
           2;
}

QString ElidingComboBox::displayedText() const {
    return fontMetrics().elidedText(currentText(), Qt::ElideRight, fieldWidth());
}

void ElidingComboBox::showPopup() {
    // The list reads every entry in full, even when the menu is narrow.
    QAbstractItemView* list = view();
    // Measured at each opening, so entries added since the last one count.
    list->setMinimumWidth(list->sizeHintForColumn(0) + 2 * list->frameWidth());
    QComboBox::showPopup();
}

void ElidingComboBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    // Replaced only in this local option: the label is drawn cut, while currentText stays whole.
    option.currentText = displayedText();
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

} // namespace vantorel
