#pragma once

// A button that copies a text and says so: it reads "Copied" for the copy
// mark's time after each press, as wide all along as the wider of its two
// titles, so that nothing beside it moves. A press while it reads "Copied"
// copies again and keeps the mark for its full time from then.

#include <VantorelModel/Screens/Clipboard.h>

#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace vantorel {

class CopyButton : public QPushButton {
    Q_OBJECT

public:
    CopyButton(const QString& title, std::function<std::string()> text,
               std::shared_ptr<Clipboard> clipboard, std::chrono::milliseconds mark,
               QWidget* parent = nullptr);

    bool isMarked() const { return m_mark.isActive(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    void copy();

    QString m_title;
    std::function<std::string()> m_text;
    std::shared_ptr<Clipboard> m_clipboard;
    QTimer m_mark;
};

} // namespace vantorel
