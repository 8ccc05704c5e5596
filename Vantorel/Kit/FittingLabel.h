#pragma once

// A one-line label given several texts, longest first: it shows the first
// one that fits its width, and the last one when none does.

#include <QLabel>
#include <QStringList>

namespace vantorel {

class FittingLabel : public QLabel {
    Q_OBJECT

public:
    explicit FittingLabel(QWidget* parent = nullptr);

    void setTexts(const QStringList& texts);
    const QStringList& texts() const { return m_texts; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void choose();
    int widthOf(const QString& text) const;

    QStringList m_texts;
};

} // namespace vantorel
