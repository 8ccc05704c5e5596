/*
 * Lays out one form section as a column: optional bold title, framed box, footer. The box holds
 * the form layout and, under it, a second column for full-width rows; callers fill both after
 * construction.
 */
#include <Vantorel/Settings/FormSection.h>
#include <Vantorel/Settings/SettingsLabels.h>

#include <QFrame>
#include <QVBoxLayout>

namespace vantorel {

FormSection::FormSection(const QString& header, QWidget* parent)
    : QWidget(parent)
    , m_form(nullptr)
    , m_footer(plainLabel({}, true, this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    // Without a header no label is made, so no empty line or spacing is left above the box.
    if (!header.isEmpty()) {
        QLabel* title = plainLabel(header, false, this);
        QFont font = title->font();
        font.setBold(true);
        title->setFont(font);
        layout->addWidget(title);
    }
    auto* box = new QFrame(this);
    box->setObjectName("formSectionBox");
    box->setFrameShape(QFrame::StyledPanel);
    box->setAutoFillBackground(true);
    box->setBackgroundRole(QPalette::Base);
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(12, 10, 12, 10);
    m_form = new QFormLayout;
    m_form->setContentsMargins(0, 0, 0, 0);
    m_form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    m_form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Must come before the spacing is read below: a form layout without a spacing of its own takes
    // its parent's, and with no parent it reports -1.
    boxLayout->addLayout(m_form);
    m_belowForm = new QVBoxLayout;
    m_belowForm->setContentsMargins(0, 0, 0, 0);
    // The form's own row spacing, so that both read as one list of rows.
    m_belowForm->setSpacing(m_form->verticalSpacing());
    boxLayout->addLayout(m_belowForm);
    layout->addWidget(box);
    makeSecondary(*m_footer, true);
    m_footer->setContentsMargins(4, 0, 4, 0);
    // Hidden until `setFooterText` gets a text, so an unused footer takes no space.
    m_footer->setVisible(false);
    layout->addWidget(m_footer);
}

void FormSection::setFooterText(const QString& text) {
    m_footer->setText(text);
    m_footer->setVisible(!text.isEmpty());
}

} // namespace vantorel
