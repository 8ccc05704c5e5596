/*
 * Stacks a caption label over a wrapping value and reads both back from the widgets themselves,
 * since the row keeps no other copy of its strings. The strings come in as UTF-8.
 */
#include <Vantorel/Kit/Theme.h>
#include <Vantorel/Kit/WrappingText.h>
#include <Vantorel/Screens/Pages/FactRow.h>

#include <QLabel>
#include <QTextDocument>
#include <QVBoxLayout>

namespace vantorel {

FactRow::FactRow(const std::string& label, const std::string& value,
                 const std::optional<std::string>& help, QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);

    m_label = new QLabel(QString::fromStdString(label), this);
    m_label->setObjectName(QStringLiteral("factLabel"));
    m_label->setTextFormat(Qt::PlainText);
    m_label->setFont(Theme::font(Theme::TextStyle::caption));
    Theme::setSecondaryText(*m_label);

    m_value = new WrappingText(QString::fromStdString(value), this);
    m_value->setObjectName(QStringLiteral("factValue"));
    m_value->setFont(Theme::font(Theme::TextStyle::body));

    layout->addWidget(m_label);
    layout->addWidget(m_value);
    // Tool tips guess whether their text is markup. Converting first escapes the help, so a tag
    // name in it is shown as written; without help no tool tip is set.
    if (help)
        setToolTip(Qt::convertFromPlainText(QString::fromStdString(*help)));
}

QString FactRow::label() const {
    return m_label->text();
}

QString FactRow::value() const {
    return m_value->text();
}

} // namespace vantorel
