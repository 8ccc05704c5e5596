/*
 * Lays out one changed value as a column: the title, then the URL line, the before and after
 * values and the note, each of these only when the change has it. All of it happens in the
 * constructor, and the widget keeps no reference to the change afterwards.
 */
#include <Vantorel/Kit/ElidedLabel.h>
#include <Vantorel/Kit/Theme.h>
#include <Vantorel/Screens/History/HistoryStyle.h>
#include <Vantorel/Screens/History/ValueChangeRowWidget.h>

#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace vantorel {

using namespace HistoryStyle;

ValueChangeRowWidget::ValueChangeRowWidget(const ValueChangeRow& change, QWidget* parent)
    : QWidget(parent) {
    const ValueChangeDisplay::Row& row = change.row;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(2);
    QLabel* title = plainLabel(row.title, this);
    title->setObjectName(QStringLiteral("valueTitle"));
    makeSelectable(*title);
    layout->addWidget(title);
    if (const auto url = change.urlLine()) {
        // One line, shortened in the middle; a copy takes the whole URL.
        auto* line = new ElidedLabel(qText(*url), this);
        line->setObjectName(QStringLiteral("valueURL"));
        line->setFont(Theme::font(Theme::TextStyle::caption));
        Theme::setSecondaryText(*line);
        layout->addWidget(line);
    }
    // Tests whether a value is present, not whether it has text: a before value that is an empty
    // string still gets its row. With only one side present the form has a single row.
    if (row.before || row.after) {
        auto* values = new QFormLayout;
        values->setContentsMargins(0, 0, 0, 0);
        values->setHorizontalSpacing(8);
        values->setVerticalSpacing(2);
        // Adds one caption and value pair to the form. The object name serves both labels:
        // "valueBefore" names the value and "valueBeforeLabel" its caption.
        const auto value = [&](std::string_view caption, const std::string& text,
                               const char* name) {
            QLabel* label = secondaryCaption(qText(caption), this);
            label->setObjectName(QString::fromLatin1(name) + QStringLiteral("Label"));
            QLabel* shown = plainLabel(text, this);
            shown->setObjectName(QString::fromLatin1(name));
            shown->setWordWrap(true);
            makeSelectable(*shown);
            values->addRow(label, shown);
        };
        if (row.before)
            value(ComparisonView::beforeLabel, *row.before, "valueBefore");
        if (row.after)
            value(ComparisonView::afterLabel, *row.after, "valueAfter");
        layout->addLayout(values);
    }
    if (row.note) {
        QLabel* note = secondaryCaption(qText(*row.note), this);
        note->setObjectName(QStringLiteral("valueNote"));
        note->setWordWrap(true);
        makeSelectable(*note);
        layout->addWidget(note);
    }
}

} // namespace vantorel
