/*
 * Builds the crawler form from the sections and rows that `CrawlerSettingsForm` describes, and
 * keeps it in step with the settings. `makeRow` creates each control, connects its edits to the
 * settings and adds a function to `m_renderers` that shows the stored value again. An edit goes
 * from control to settings, and the settings' change signal then runs `render`, which calls all
 * these functions. The controls are never the source of truth, and most renderers block signals so
 * that a redraw is not taken for an edit.
 */
#include <Vantorel/Settings/CrawlerSettingsView.h>
#include <Vantorel/Settings/FormSection.h>
#include <Vantorel/Settings/SettingsLabels.h>
#include <VantorelModel/Screens/LocaleServices.h>

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace vantorel {

namespace {

using Form = CrawlerSettingsForm;
using Property = CrawlerSettings::Property;

// Gives a control an object name from the number of its property: the property with value 3
// becomes "setting-3". Reordering the enum therefore changes the names.
QString propertyName(Property property) {
    return QStringLiteral("setting-%1").arg(static_cast<int>(property));
}

} // namespace

CrawlerSettingsView::CrawlerSettingsView(CrawlerSettings& settings,
                                         std::shared_ptr<const LocaleServices> locale,
                                         QWidget* parent)
    : ContainerScrollArea(parent)
    , m_settings(settings)
    , m_locale(std::move(locale)) {
    setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(this);
    auto* layout = new QVBoxLayout(content);
    layout->setSpacing(14);
    for (const Form::Section& section : Form::sections(*m_locale)) {
        auto* box = new FormSection(qtText(section.header), content);
        for (const Form::Row& row : section.rows) {
            QWidget* control = makeRow(row, box);
            // These two kinds show their label inside the control, so they take the whole row;
            // giving them a form label as well would show the text twice.
            if (row.kind == Form::RowKind::toggle || row.kind == Form::RowKind::stepper)
                box->form()->addRow(control);
            else
                box->form()->addRow(qtText(row.label), control);
        }
        box->setFooterText(qtText(section.footer));
        layout->addWidget(box);
    }
    auto* restore = new QPushButton(qtText(Form::restoreDefaultsTitle), content);
    restore->setObjectName("restoreDefaults");
    // In a dialog, an auto-default button can be pressed by Enter. Without this, confirming a
    // number with Enter could also reset the settings.
    restore->setAutoDefault(false);
    connect(restore, &QPushButton::clicked, this, [this] { m_settings.restoreDefaults(); });
    auto* restoreRow = new QHBoxLayout;
    restoreRow->addWidget(restore);
    restoreRow->addStretch(1);
    layout->addLayout(restoreRow);
    layout->addStretch(1);
    setWidget(content);

    // Whichever property changed, the whole form is drawn again, so controls that depend on
    // another value cannot go stale.
    m_changed = m_settings.changed.connect([this](CrawlerSettings::Property) { render(); });
    // The controls are created without values; this first pass fills them in, so it must come
    // after all rows exist.
    render();
}

// Creates the control for one row and registers its renderer. The caller places the returned
// widget in the form. The renderers keep plain pointers to the controls, so a control must not be
// deleted while this view can still render.
QWidget* CrawlerSettingsView::makeRow(const Form::Row& row, QWidget* parent) {
    const Property property = row.property;
    switch (row.kind) {
    case Form::RowKind::number: {
        auto* field = new QLineEdit(parent);
        field->setObjectName(propertyName(property));
        field->setAccessibleName(qtText(row.label));
        field->setFixedWidth(90);
        field->setAlignment(Qt::AlignRight);
        // `editingFinished` comes on Enter or when the field loses focus, so half-typed numbers
        // are not committed on each keystroke.
        connect(field, &QLineEdit::editingFinished, this, [this, field, property] {
            Form::commitNumber(m_settings, property, field->text().toStdString(), *m_locale);
            // Also when nothing was stored: the field shows the stored value again.
            render();
        });
        m_renderers.push_back([this, field, property] {
            // `setText` emits `textChanged`; blocking it keeps a redraw silent for listeners.
            const QSignalBlocker blocker(field);
            field->setText(qtText(Form::numberText(m_settings, property, *m_locale)));
        });
        return field;
    }
    case Form::RowKind::scopePicker: {
        auto* picker = new QComboBox(parent);
        picker->setObjectName(propertyName(property));
        // Items are added in the order of `scopeOptions`, so an item's index is also its index in
        // that array. Both the handler and the renderer below rely on this.
        for (const Form::ScopeOption& option : Form::scopeOptions)
            picker->addItem(qtText(option.title));
        // `activated` comes only from a choice by the user, not from `setCurrentIndex`, so the
        // index is that of a real item.
        connect(picker, &QComboBox::activated, this, [this](int index) {
            m_settings.setScope(Form::scopeOptions[static_cast<std::size_t>(index)].scope);
        });
        m_renderers.push_back([this, picker] {
            // Looks for the option whose scope is stored. If none matches, the picker keeps its
            // present selection.
            for (std::size_t index = 0; index < Form::scopeOptions.size(); ++index) {
                if (Form::scopeOptions[index].scope == m_settings.scope()) {
                    const QSignalBlocker blocker(picker);
                    picker->setCurrentIndex(static_cast<int>(index));
                }
            }
        });
        return picker;
    }
    case Form::RowKind::stepper: {
        auto* stepper = new QWidget(parent);
        auto* layout = new QHBoxLayout(stepper);
        layout->setContentsMargins(0, 0, 0, 0);
        QLabel* label = plainLabel({}, false, stepper);
        label->setObjectName("concurrencyLabel");
        auto* decrement = new QToolButton(stepper);
        decrement->setObjectName("concurrencyDown");
        decrement->setText(QStringLiteral("\u2212"));
        decrement->setAccessibleName(tr("Decrement"));
        auto* increment = new QToolButton(stepper);
        increment->setObjectName("concurrencyUp");
        increment->setText(QStringLiteral("+"));
        increment->setAccessibleName(tr("Increment"));
        layout->addWidget(label, 1);
        layout->addWidget(decrement);
        layout->addWidget(increment);
        // Starts from the stored value, not from the label's text: at a stored value of 4, one
        // click asks for 3. The label changes only when the settings report the change.
        connect(decrement, &QToolButton::clicked, this,
                [this] { m_settings.setConcurrency(m_settings.concurrency() - 1); });
        connect(increment, &QToolButton::clicked, this,
                [this] { m_settings.setConcurrency(m_settings.concurrency() + 1); });
        m_renderers.push_back([this, label, decrement, increment] {
            label->setText(qtText(Form::stepperLabel(m_settings)));
            // Each button is switched off when no further step is possible in its direction, and
            // on again as soon as a render finds room.
            decrement->setEnabled(Form::canDecrementConcurrency(m_settings));
            increment->setEnabled(Form::canIncrementConcurrency(m_settings));
        });
        return stepper;
    }
    case Form::RowKind::toggle: {
        auto* toggle = new QCheckBox(qtText(row.label), parent);
        toggle->setObjectName(propertyName(property));
        connect(toggle, &QCheckBox::toggled, this,
                [this, property](bool on) { Form::setBool(m_settings, property, on); });
        m_renderers.push_back([this, toggle, property] {
            // `toggled` is also emitted when `setChecked` changes the state in code. Without the
            // blocker, a redraw would write the value back to the settings.
            const QSignalBlocker blocker(toggle);
            toggle->setChecked(Form::boolValue(m_settings, property));
        });
        return toggle;
    }
    }
    // Reached only by a kind outside the cases above; an empty widget still gives the caller
    // something to add.
    return new QWidget(parent);
}

void CrawlerSettingsView::render() {
    // Runs in the order in which the rows were made. It may be called at any time, as it only
    // reads the settings and updates the controls.
    for (const auto& renderer : m_renderers)
        renderer();
}

} // namespace vantorel
