#pragma once

// A wrapping plain-text label that is as tall as the tallest of the texts
// it may show, at whatever width it gets: switching between them (a help
// text that follows a switch) moves nothing around it.

#include <QLabel>
#include <QStringList>
#include <functional>

namespace vantorel {

class SteadyLabel : public QLabel {
    Q_OBJECT

public:
    explicit SteadyLabel(QWidget* parent = nullptr);

    // The texts the label may show; the one shown is always counted too.
    void setAlternatives(const QStringList& texts);
    const QStringList& alternatives() const { return m_alternatives; }

    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    // Measures with a twin of this label that is never shown.
    int tallest(const std::function<int(const QLabel&)>& height) const;

    QStringList m_alternatives;
    mutable int m_measuredWidth = -1;
    mutable QFont m_measuredFont;
    mutable int m_measuredHeight = 0;
};

} // namespace vantorel
