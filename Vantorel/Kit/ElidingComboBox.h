#pragma once

// A pop-up menu whose width need not follow its longest entry: it asks for
// at most `preferredCharacters` average characters (none: its widest
// entry), may shrink to a few, and cuts the chosen title at the end where
// it does not fit. The open list is always wide enough for every entry.

#include <QComboBox>

namespace vantorel {

class ElidingComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit ElidingComboBox(int preferredCharacters = 0, QWidget* parent = nullptr);

    // What the closed menu shows at its current width.
    QString displayedText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    void showPopup() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The menu's size around a title `textWidth` pixels wide.
    QSize sizeForText(int textWidth) const;
    int fieldWidth() const;

    int m_preferredCharacters;
};

} // namespace vantorel
