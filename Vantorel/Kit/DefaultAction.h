#pragma once

// Return (and Enter) inside a widget that is not a dialog: one press runs
// one action. In a field registered with addSubmitField, Return runs that
// field's submit whether or not the default button is enabled; anywhere
// else in the scope it clicks the default button, and only while that
// button is enabled and shown. Widgets that use Return themselves (an
// editable text area, an open list) keep it. While nothing in the window
// has focus (before the first Tab or click), the press goes to the window
// itself; a shown scope answers it there as well.

#include <QObject>
#include <QPointer>
#include <functional>
#include <vector>

class QAbstractButton;
class QLineEdit;
class QWidget;

namespace vantorel {

class DefaultAction : public QObject {
    Q_OBJECT

public:
    // `button` may be null: then only the submit fields react.
    DefaultAction(QWidget* scope, QAbstractButton* button);

    void setButton(QAbstractButton* button);
    QAbstractButton* button() const { return m_button; }
    void addSubmitField(QLineEdit* field, std::function<void()> submit);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct SubmitField {
        QPointer<QLineEdit> field;
        std::function<void()> submit;
    };

    void watchWindow();

    QPointer<QWidget> m_scope;
    QPointer<QWidget> m_window;
    QPointer<QAbstractButton> m_button;
    std::vector<SubmitField> m_fields;
};

} // namespace vantorel
