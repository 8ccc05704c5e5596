#pragma once

// Return and Enter (keypad Enter too) inside a widget that is not a
// dialog, as desktop users expect them: one press runs one action. A
// focused button is pressed itself, as Space presses it. In a field
// registered with addSubmitField, Return runs that field's submit whether
// or not the default button is enabled. Anywhere else in the scope (a field
// without a submit of its own, a check box, a list) it clicks the default
// button, and only while that button is enabled and shown. Widgets that
// use Return themselves (an editable text area, an open list) keep it.
// While nothing in the window has focus, the press goes to the window
// itself; a shown scope with a default button answers it there as well. A
// scope without a default button only presses focused buttons: the windows
// make one of themselves, so that this holds on every screen.

#include <QAbstractButton>
#include <QObject>
#include <QPointer>
#include <functional>
#include <vector>

class QLineEdit;
class QWidget;

namespace vantorel {

class DefaultAction : public QObject {
    Q_OBJECT

public:
    // `button` may be null: then only focused buttons and the submit fields react.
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
