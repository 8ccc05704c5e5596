#pragma once

#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

namespace vantorel {

// One section of a grouped form: an optional header, an inset box of
// labelled rows, and an optional footer text below it. Rows of the whole
// width whose text wraps and changes go under the form, in `belowForm`: a
// form layout gives a row that spans both columns the height of its size
// hint, so a wrapped text that grew by a line kept its old height there.
class FormSection : public QWidget {
    Q_OBJECT
public:
    explicit FormSection(const QString& header = {}, QWidget* parent = nullptr);

    QFormLayout* form() const { return m_form; }
    QVBoxLayout* belowForm() const { return m_belowForm; }
    QLabel* footer() const { return m_footer; }
    // An empty text hides the footer.
    void setFooterText(const QString& text);

private:
    QFormLayout* m_form;
    QVBoxLayout* m_belowForm;
    QLabel* m_footer;
};

} // namespace vantorel
