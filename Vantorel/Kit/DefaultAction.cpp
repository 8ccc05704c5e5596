#include <Vantorel/Kit/DefaultAction.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QWidget>

namespace vantorel {

namespace {

bool isReturn(const QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    const Qt::KeyboardModifiers others = key->modifiers() & ~Qt::KeypadModifier;
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
           others == Qt::NoModifier;
}

// The focused button of the scope that Return presses: any button but a
// check box or a radio button, whose Return goes to the default button.
QAbstractButton* focusedButton(const QWidget& scope) {
    auto* button = qobject_cast<QAbstractButton*>(scope.window()->focusWidget());
    if (!button || qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button))
        return nullptr;
    return button->isEnabled() && (&scope == button || scope.isAncestorOf(button)) ? button
                                                                                   : nullptr;
}

} // namespace

DefaultAction::DefaultAction(QWidget* scope, QAbstractButton* button)
    : QObject(scope)
    , m_scope(scope)
    , m_button(button) {
    // Key presses nobody took climb up to the scope, where this filter sees them.
    scope->installEventFilter(this);
    watchWindow();
}

void DefaultAction::watchWindow() {
    // The scope may be placed into its window after it was made.
    QWidget* window = m_scope ? m_scope->window() : nullptr;
    if (window == m_window)
        return;
    if (m_window && m_window != m_scope)
        m_window->removeEventFilter(this);
    m_window = window;
    if (m_window && m_window != m_scope)
        m_window->installEventFilter(this);
}

void DefaultAction::setButton(QAbstractButton* button) {
    m_button = button;
}

void DefaultAction::addSubmitField(QLineEdit* field, std::function<void()> submit) {
    // Watched on the field itself, before QLineEdit handles Return and lets
    // it climb on: so a press never both submits and clicks the button.
    field->installEventFilter(this);
    m_fields.push_back({field, std::move(submit)});
}

bool DefaultAction::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_scope &&
        (event->type() == QEvent::ParentChange || event->type() == QEvent::Show))
        watchWindow();
    if (!isReturn(event))
        return QObject::eventFilter(watched, event);
    for (const SubmitField& entry : m_fields) {
        if (entry.field && watched == entry.field) {
            event->accept();
            if (entry.submit)
                entry.submit();
            return true;
        }
    }
    const bool inScope = watched == m_scope;
    // A press that climbed from a focused button, which does not take Return itself.
    if (inScope) {
        if (QAbstractButton* focused = focusedButton(*m_scope)) {
            event->accept();
            focused->click();
            return true;
        }
    }
    // A press on the window itself: nothing there has focus.
    const bool unfocused = watched == m_window && m_scope && m_scope->isVisible() &&
                           (!m_window->focusWidget() || m_window->focusWidget() == m_window);
    // Without a default button the press goes on, to a scope around this one.
    if (m_button && (inScope || unfocused)) {
        event->accept();
        if (m_button->isEnabled() && m_button->isVisible())
            m_button->click();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace vantorel
