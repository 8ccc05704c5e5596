/*
 * Lets the user enter an address and scan options without owning either: edits go out through the
 * two bindings, and render() reads both back into the widgets. The address is written at each
 * edit, the scope and the rendering switch as soon as the user picks them, and the page limit only
 * once its editing finishes, through commitMaxPages(). After storing a choice the option handlers
 * call render(), so the help texts and the number on show come from the stored options.
 */
#include <Vantorel/Kit/Disclosure.h>
#include <Vantorel/Kit/PlainText.h>
#include <Vantorel/Kit/SteadyLabel.h>
#include <Vantorel/Kit/Theme.h>
#include <Vantorel/Shell/ScanAddressForm.h>
#include <VantorelModel/Screens/ScanAddressFormState.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace vantorel {
namespace {

using Form = ScanAddressFormState;

QLabel* helpLabel(Theme::TextStyle style, QWidget* parent) {
    QLabel* label = plainLabel(QString(), parent);
    label->setWordWrap(true);
    label->setFont(Theme::font(style));
    Theme::setSecondaryText(*label);
    return label;
}

// A help text that follows a choice keeps the room of its longest text, so
// that the rows and buttons below stay put when the choice changes.
SteadyLabel* choiceHelpLabel(const QStringList& texts, QWidget* parent) {
    auto* label = new SteadyLabel(parent);
    label->setFont(Theme::font(Theme::TextStyle::caption));
    Theme::setSecondaryText(*label);
    label->setAlternatives(texts);
    return label;
}

} // namespace

// The constructor ends in render(), so `locale` must not be null and both bindings need a callable
// get by then.
ScanAddressForm::ScanAddressForm(std::shared_ptr<const LocaleServices> locale,
                                 Binding<std::string> address,
                                 Binding<AppModel::ScanOptions> options, QWidget* parent)
    : QWidget(parent)
    , m_locale(std::move(locale))
    , m_addressBinding(std::move(address))
    , m_options(std::move(options)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(plainLabel(QString::fromUtf8(Form::question), this));

    m_address = new QLineEdit(this);
    m_address->setObjectName(QStringLiteral("addressField"));
    m_address->setPlaceholderText(QString::fromUtf8(Form::addressPlaceholder));
    m_address->setInputMethodHints(Qt::ImhUrlCharactersOnly);
    m_address->setFont(Theme::font(Theme::TextStyle::title3));
    // textEdited reports the user's edits but not setText(), so render() can fill the field
    // without writing the address back through the binding.
    connect(m_address, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_addressBinding.set(text.toStdString()); });
    connect(m_address, &QLineEdit::returnPressed, this, &ScanAddressForm::submitted);
    layout->addWidget(m_address);
    QLabel* help = helpLabel(Theme::TextStyle::callout, this);
    help->setText(withPortsKeptOn(QString::fromUtf8(Form::addressHelp)));
    layout->addWidget(help);

    m_advanced = new QWidget;
    auto* grid = new QFormLayout(m_advanced);
    grid->setContentsMargins(0, 8, 0, 0);
    m_maxPages = new QLineEdit(m_advanced);
    m_maxPages->setObjectName(QStringLiteral("maxPagesField"));
    m_maxPages->setFixedWidth(90);
    m_maxPages->setAlignment(Qt::AlignRight);
    m_maxPages->setAccessibleName(QString::fromUtf8(Form::maxPagesLabel));
    // editingFinished comes with Return or when the focus leaves, so a half-typed number is not
    // stored: on the way to 250, neither 2 nor 25 reaches the options.
    connect(m_maxPages, &QLineEdit::editingFinished, this, &ScanAddressForm::commitMaxPages);
    grid->addRow(plainLabel(QString::fromUtf8(Form::maxPagesLabel), m_advanced), m_maxPages);
    m_scope = new QComboBox(m_advanced);
    m_scope->setObjectName(QStringLiteral("scopePicker"));
    // The items go in allCases order because the handler below and render() translate between
    // scope and index by position: index 1 is the second scope in both directions.
    for (const CrawlScope scope : allCases<CrawlScope>())
        m_scope->addItem(qtText(Form::scopeTitle(scope)));
    connect(m_scope, &QComboBox::activated, this, [this](int index) {
        // The binding takes the options as a whole, so the current ones are read at the moment of
        // the choice and one field is changed; a copy kept from earlier would undo what has
        // changed in the others since.
        AppModel::ScanOptions changed = m_options.get();
        changed.scope = allCases<CrawlScope>()[static_cast<std::size_t>(index)];
        m_options.set(changed);
        render();
    });
    grid->addRow(plainLabel(QString::fromUtf8(Form::scopeLabel), m_advanced), m_scope);
    QStringList scopeHelps;
    for (const CrawlScope scope : allCases<CrawlScope>())
        scopeHelps << qtText(Form::scopeHelp(scope));
    m_scopeHelp = choiceHelpLabel(scopeHelps, m_advanced);
    m_scopeHelp->setObjectName(QStringLiteral("scopeHelp"));
    grid->addRow(QString(), m_scopeHelp);
    m_render = new QCheckBox(QString::fromUtf8(Form::renderLabel), m_advanced);
    m_render->setObjectName(QStringLiteral("renderSwitch"));
    // clicked, unlike toggled, stays quiet when render() calls setChecked(), so showing the stored
    // value does not store it again.
    connect(m_render, &QCheckBox::clicked, this, [this](bool on) {
        AppModel::ScanOptions changed = m_options.get();
        changed.renderJavaScript = on;
        m_options.set(changed);
        render();
    });
    grid->addRow(QString(), m_render);
    m_renderHelp = choiceHelpLabel(
        {qtText(Form::renderHelp(false)), qtText(Form::renderHelp(true))}, m_advanced);
    m_renderHelp->setObjectName(QStringLiteral("renderHelp"));
    grid->addRow(QString(), m_renderHelp);
    // Collapsed each time the form is made.
    m_disclosure = new Disclosure(QString::fromUtf8(Form::advancedTitle), m_advanced, this);
    m_disclosure->setExpanded(false);
    m_advancedToggle = m_disclosure->toggleButton();
    m_advancedToggle->setObjectName(QStringLiteral("advancedOptions"));
    layout->addWidget(m_disclosure);

    render();
}

// Stores the typed page limit if committingMaxPages() returns options. If it returns nothing, the
// stored options stay as they are and render() puts their limit back in place of the typed text.
void ScanAddressForm::commitMaxPages() {
    // Focus leaving an untouched field changes nothing: the sheet keeps following the defaults.
    if (!m_maxPages->isModified())
        return;
    // Cleared before render(), which leaves a modified field alone: the typed text would otherwise
    // stay instead of the stored number in its grouped form.
    m_maxPages->setModified(false);
    if (const auto committed =
            Form::committingMaxPages(m_options.get(), m_maxPages->text().toStdString(), *m_locale))
        m_options.set(*committed);
    render();
}

void ScanAddressForm::render() {
    const std::string address = m_addressBinding.get();
    // Setting the same text again would move the cursor to the end while the user edits in the
    // middle, so only a differing address is put in.
    if (m_address->text().toStdString() != address)
        m_address->setText(qtText(address));
    const AppModel::ScanOptions options = m_options.get();
    // A number still being typed survives a redraw, whoever asks for it. setText() leaves the
    // field unmodified, so later redraws go on updating it.
    if (!m_maxPages->isModified())
        m_maxPages->setText(qtText(m_locale->groupedInteger(options.maxPages)));
    // Holds back the combo box's signals until render() returns, as the index set here comes from
    // the options and is no new choice.
    const QSignalBlocker scopeBlocker(m_scope);
    const auto scopes = allCases<CrawlScope>();
    m_scope->setCurrentIndex(
        static_cast<int>(std::find(scopes.begin(), scopes.end(), options.scope) - scopes.begin()));
    m_scopeHelp->setText(qtText(Form::scopeHelp(options.scope)));
    m_render->setChecked(options.renderJavaScript);
    m_renderHelp->setText(qtText(Form::renderHelp(options.renderJavaScript)));
}

} // namespace vantorel
