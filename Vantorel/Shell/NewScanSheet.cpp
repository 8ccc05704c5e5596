#include <Vantorel/Kit/DefaultAction.h>
#include <Vantorel/Kit/Disclosure.h>
#include <Vantorel/Kit/Icons.h>
#include <Vantorel/Kit/PlainText.h>
#include <Vantorel/Kit/Theme.h>
#include <Vantorel/Shell/NewScanSheet.h>
#include <Vantorel/Shell/ScanAddressForm.h>

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace vantorel {

NewScanSheet::NewScanSheet(ScreenServices services, QWidget* parent)
    : QDialog(parent)
    , m_services(std::move(services))
    , m_renderQueue(this, [this] { render(); }) {
    setObjectName(QStringLiteral("newScanSheet"));
    setWindowTitle(QString::fromUtf8(NewScanSheetState::title));
    setWindowModality(Qt::WindowModal);
    setFixedWidth(NewScanSheetState::width);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(16);
    QLabel* title = plainLabel(QString::fromUtf8(NewScanSheetState::title), this);
    QFont titleFont = Theme::font(Theme::TextStyle::title2);
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    layout->addWidget(title);

    m_form =
        new ScanAddressForm(m_services.locale,
                            {[this] { return m_state.address; },
                             [this](std::string address) {
                                 m_state.address = std::move(address);
                                 m_renderQueue.schedule();
                             }},
                            {[this] { return options(); },
                             [this](AppModel::ScanOptions changed) { m_state.options = changed; }},
                            this);
    layout->addWidget(m_form);
    // The width stays; the height follows the options shown or hidden.
    connect(m_form->advancedDisclosure(), &Disclosure::expandedChanged, this,
            &NewScanSheet::fitHeight);

    m_errorRow = new QWidget(this);
    auto* errorLayout = new QHBoxLayout(m_errorRow);
    errorLayout->setContentsMargins(0, 0, 0, 0);
    const QColor red = Theme::color(Theme::SystemColor::red, palette());
    auto* symbol = new QLabel(m_errorRow);
    symbol->setPixmap(
        Icons::pixmap(NewScanSheetState::errorSymbol, red, QSize(14, 14), devicePixelRatioF()));
    errorLayout->addWidget(symbol, 0, Qt::AlignTop);
    m_error = plainLabel(QString(), m_errorRow);
    m_error->setObjectName(QStringLiteral("newScanError"));
    m_error->setWordWrap(true);
    Theme::setTextColor(*m_error, red);
    errorLayout->addWidget(m_error, 1);
    // A line is kept for a message, so that one that comes or goes moves
    // nothing; a longer one takes what it needs.
    m_error->setText(QStringLiteral("x"));
    m_errorRow->setMinimumHeight(m_errorRow->sizeHint().height());
    m_error->clear();
    QSizePolicy kept = m_errorRow->sizePolicy();
    kept.setRetainSizeWhenHidden(true);
    m_errorRow->setSizePolicy(kept);
    layout->addWidget(m_errorRow);

    // In this order on every desktop, so not a QDialogButtonBox.
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_cancel = new QPushButton(QString::fromUtf8(NewScanSheetState::cancelTitle), this);
    m_cancel->setObjectName(QStringLiteral("newScanCancel"));
    m_cancel->setAutoDefault(false);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(m_cancel);
    m_start = new QPushButton(QString::fromUtf8(NewScanSheetState::startTitle), this);
    m_start->setObjectName(QStringLiteral("newScanStart"));
    // Return is handled once, by the DefaultAction below, not by the dialog's
    // default button as well.
    m_start->setAutoDefault(false);
    connect(m_start, &QPushButton::clicked, this, &NewScanSheet::startRequested);
    buttons->addWidget(m_start);
    layout->addLayout(buttons);
    // One path per Return press: in the address field it starts whatever the
    // field holds (the model answers an empty one); on a focused button
    // (Cancel, Advanced) it presses that one; elsewhere it presses
    // "Start SEO Audit" only while that is enabled.
    auto* returnKey = new DefaultAction(this, m_start);
    returnKey->addSubmitField(m_form->addressField(), [this] { emit startRequested(); });

    m_modelChanged = m_renderQueue.follow(*m_services.model, {AppModel::Property::lastError});
    // Until an option is changed the form follows the settings.
    m_settingsChanged = m_services.model->crawler().changed.connect(
        [this](CrawlerSettings::Property) { m_renderQueue.schedule(); });
    render();
    m_form->addressField()->setFocus();
}

AppModel::ScanOptions NewScanSheet::options() const {
    return m_state.shownOptions(m_services.model->defaultScanOptions());
}

void NewScanSheet::render() {
    const std::optional<std::string>& message = m_services.model->lastError();
    m_errorRow->setVisible(message.has_value());
    m_error->setText(qtText(message.value_or(std::string())));
    m_start->setEnabled(m_state.isStartEnabled());
    m_form->render();
    fitHeight();
}

void NewScanSheet::fitHeight() {
    // The form's new height reaches the sheet's layout only when the form
    // says it changed.
    m_form->updateGeometry();
    m_errorRow->updateGeometry();
    QLayout& content = *layout();
    content.invalidate();
    const int height = content.hasHeightForWidth() ? content.totalHeightForWidth(width())
                                                   : content.totalSizeHint().height();
    if (height > 0 && height != this->height())
        setFixedHeight(height);
}

} // namespace vantorel
