#pragma once

// A headed block of an inspector or detail pane: the title in the headline
// style, the content below it, both on the leading edge.

#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace vantorel {

class DetailSection : public QWidget {
    Q_OBJECT

public:
    explicit DetailSection(const QString& title, QWidget* content = nullptr,
                           QWidget* parent = nullptr);

    QString title() const;
    void setTitle(const QString& title);
    // Replaces the content; the section owns it. The old content is deleted.
    void setContent(QWidget* content);
    QWidget* content() const { return m_content; }

private:
    QLabel* m_title;
    QVBoxLayout* m_layout;
    QWidget* m_content = nullptr;
};

} // namespace vantorel
