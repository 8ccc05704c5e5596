#pragma once

#include <QFormLayout>
#include <QLabel>
#include <QWidget>

namespace vantorel {

// One section of a grouped form: an optional header, an inset box of
// labelled rows, and an optional footer text below it.
class FormSection : public QWidget {
    Q_OBJECT
public:
    explicit FormSection(const QString& header = {}, QWidget* parent = nullptr);

    QFormLayout* form() const { return m_form; }
    QLabel* footer() const { return m_footer; }
    // An empty text hides the footer.
    void setFooterText(const QString& text);

private:
    QFormLayout* m_form;
    QLabel* m_footer;
};

} // namespace vantorel
