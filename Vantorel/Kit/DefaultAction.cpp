#include <Vantorel/Kit/DefaultAction.h>

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLineEdit>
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

} // namespace

DefaultAction::DefaultAction(QWidget* scope, QAbstractButton* button)
    : QObject(scope)
    , m_scope(scope)
    , m_button(button) {
    // Key presses nobody took climb up to the scope, where this filter sees them.
    scope->installEventFilter(this);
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
    if (watched == m_scope) {
        event->accept();
        if (m_button && m_button->isEnabled() && m_button->isVisible())
            m_button->click();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace vantorel
