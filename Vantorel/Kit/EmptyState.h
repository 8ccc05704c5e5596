#pragma once

// What a screen shows when it has nothing to show: a large symbol, a title,
// a message and, only when both a title and an action are given, one
// prominent button. It fills the space it is given and centres its content.

#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QPushButton;

namespace vantorel {

class EmptyState : public QWidget {
    Q_OBJECT

public:
    EmptyState(const QString& title, const QString& symbol, const QString& message,
               std::optional<QString> actionTitle = std::nullopt, std::function<void()> action = {},
               QWidget* parent = nullptr);

    // The caller's state changed: shows the new values in place.
    void setContents(const QString& title, const QString& symbol, const QString& message,
                     std::optional<QString> actionTitle = std::nullopt,
                     std::function<void()> action = {});

    QString title() const;
    QString message() const;
    QString symbol() const { return m_symbol; }
    // Null when there is no button.
    QPushButton* actionButton() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void showSymbol();

    QString m_symbol;
    QLabel* m_icon;
    QLabel* m_title;
    QLabel* m_message;
    QPushButton* m_button;
    std::function<void()> m_action;
};

} // namespace vantorel
