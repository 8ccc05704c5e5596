#pragma once

#include <QFrame>
#include <QLabel>
#include <string>

namespace vantorel {

// The set-up snippet as shown: selectable monospaced text in a rounded box.
// It is only ever given the display form, which holds the masked token.
class MCPConfigurationText : public QFrame {
    Q_OBJECT
public:
    explicit MCPConfigurationText(QWidget* parent = nullptr);

    void setContent(const std::string& text, bool hidesToken);
    QString text() const { return m_text->text(); }

private:
    QLabel* m_text;
};

} // namespace vantorel
