#pragma once

// A title with an arrow that shows or hides the content below it.

#include <QWidget>

class QToolButton;

namespace vantorel {

class Disclosure : public QWidget {
    Q_OBJECT

public:
    explicit Disclosure(const QString& title, QWidget* content = nullptr,
                        QWidget* parent = nullptr);

    // The disclosure owns the content; an earlier one is deleted.
    void setContent(QWidget* content);
    QWidget* content() const { return m_content; }
    void setExpanded(bool expanded);
    bool isExpanded() const;
    QToolButton* toggleButton() const { return m_toggle; }

signals:
    void expandedChanged(bool expanded);

private:
    void apply(bool expanded);

    QToolButton* m_toggle;
    QWidget* m_content = nullptr;
};

} // namespace vantorel
