#pragma once

// A flat button drawn in the link colour, for "links" that are actions or
// constant addresses; never HTML built from data. The text is shown as
// written ("&" is no mnemonic).

#include <QPushButton>

namespace vantorel {

class LinkButton : public QPushButton {
    Q_OBJECT

public:
    explicit LinkButton(const QString& text = {}, QWidget* parent = nullptr);

    void setLinkText(const QString& text);
    QString linkText() const { return m_text; }

private:
    QString m_text;
};

} // namespace vantorel
