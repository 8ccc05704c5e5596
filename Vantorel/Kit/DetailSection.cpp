/*
 * Stacks a title label over one replaceable content widget; the constructor hands its content to
 * setContent too, so first and later widgets are treated alike.
 */
#include <Vantorel/Kit/DetailSection.h>
#include <Vantorel/Kit/Theme.h>

#include <QLabel>
#include <QVBoxLayout>

namespace vantorel {

DetailSection::DetailSection(const QString& title, QWidget* content, QWidget* parent)
    : QWidget(parent)
    , m_title(new QLabel(this))
    , m_layout(new QVBoxLayout(this)) {
    m_title->setObjectName(QStringLiteral("detailSectionTitle"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setText(title);
    m_title->setWordWrap(true);
    m_title->setFont(Theme::font(Theme::TextStyle::headline));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(6);
    m_layout->addWidget(m_title);
    setContent(content);
}

QString DetailSection::title() const {
    return m_title->text();
}

void DetailSection::setTitle(const QString& title) {
    m_title->setText(title);
}

void DetailSection::setContent(QWidget* content) {
    // Passing the current content again must stop here, or it would be deleted below and then
    // used.
    if (content == m_content)
        return;
    // Deleting a widget also takes it out of the layout.
    delete m_content;
    m_content = content;
    if (m_content)
        m_layout->addWidget(m_content);
}

} // namespace vantorel
