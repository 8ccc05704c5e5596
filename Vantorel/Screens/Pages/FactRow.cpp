#include <Vantorel/Screens/Pages/FactRow.h>
#include <Vantorel/Screens/Pages/PagesColours.h>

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
    QFont caption = m_label->font();
    caption.setPointSizeF(caption.pointSizeF() * 0.85);
    m_label->setFont(caption);
    QPalette secondary = m_label->palette();
    secondary.setColor(QPalette::WindowText,
                       pagesTextColour(CellTextRole::secondary, m_label->palette()));
    m_label->setPalette(secondary);

    m_value = new QLabel(QString::fromStdString(value), this);
    m_value->setObjectName(QStringLiteral("factValue"));
    m_value->setTextFormat(Qt::PlainText);
    m_value->setWordWrap(true);
    m_value->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // A long URL has no break opportunity: it is cut at the column's edge
    // rather than widening the inspector.
    m_value->setMinimumWidth(1);

    layout->addWidget(m_label);
    layout->addWidget(m_value);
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
