/*
 * Builds a static tab of two form sections: a table of export formats with what each holds, and a
 * note on where to export. It reads no settings and has no handlers, so nothing changes after
 * construction.
 */
#include <Vantorel/Settings/ExportSettingsView.h>
#include <Vantorel/Settings/FormSection.h>
#include <Vantorel/Settings/SettingsLabels.h>

#include <QVBoxLayout>

namespace vantorel {

ExportSettingsView::ExportSettingsView(QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(14);
    auto* formats = new FormSection(tr("Formats"), this);
    const std::pair<const char*, const char*> rows[] = {
        {"JSON", "Findings with explanations and fixes, plus page data"},
        {"CSV: findings", "One row per finding"},
        {"CSV: pages", "One row per crawled page"},
    };
    // Each pair becomes one form row, name on the left and description on the right, so a further
    // format needs only another entry in `rows`.
    for (const auto& [label, description] : rows) {
        QLabel* value = plainLabel(tr(description), true, formats);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        formats->form()->addRow(plainLabel(tr(label), false, formats), value);
    }
    layout->addWidget(formats);
    // The empty header means that `FormSection` creates no title, and its footer stays hidden
    // because no text is set.
    auto* where = new FormSection({}, this);
    QLabel* note =
        plainLabel(tr("Export a scan from Scan \u2192 Export or the Export button in the "
                      "toolbar. Exports are written only where you choose to save "
                      "them."),
                   true, where);
    note->setObjectName("exportNote");
    makeSecondary(*note);
    where->form()->addRow(note);
    layout->addWidget(where);
    layout->addStretch(1);
}

} // namespace vantorel
