#pragma once

// A finding severity's symbol in its colour, with the severity word beside
// it when asked. Assistive technologies always read the word.

#include <VantorelCore/Findings/Severity.h>

#include <QColor>
#include <QIcon>
#include <QWidget>

class QLabel;

namespace vantorel {

class SeverityBadge : public QWidget {
    Q_OBJECT

public:
    SeverityBadge(Severity severity, bool showsLabel, QWidget* parent = nullptr);

    void setSeverity(Severity severity);
    Severity severity() const { return m_severity; }
    bool showsLabel() const { return m_showsLabel; }

    // "Critical", "High", "Warning", "Info".
    static QString word(Severity severity);
    static const char* symbolName(Severity severity);
    static QColor color(Severity severity, const QPalette& palette);
    // The tinted symbol, for table cells and lists.
    static QIcon icon(Severity severity, const QPalette& palette);

protected:
    void changeEvent(QEvent* event) override;

private:
    void render();

    Severity m_severity;
    bool m_showsLabel;
    QLabel* m_icon;
    QLabel* m_word;
};

} // namespace vantorel
