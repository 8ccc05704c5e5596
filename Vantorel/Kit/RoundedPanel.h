#pragma once

// A container drawn as a rounded rectangle with a fill and an optional inner
// stroke. Without a fill colour of its own it uses the secondary background
// of its palette, so it follows light and dark. Children go in its layout.

#include <QColor>
#include <QWidget>
#include <optional>

namespace vantorel {

class RoundedPanel : public QWidget {
    Q_OBJECT

public:
    explicit RoundedPanel(QWidget* parent = nullptr, qreal radius = 8);

    void setRadius(qreal radius);
    qreal radius() const { return m_radius; }
    // Nothing: the palette's secondary background. A transparent colour: no fill.
    void setFillColor(std::optional<QColor> colour);
    // Nothing: no stroke.
    void setStrokeColor(std::optional<QColor> colour, qreal width = 1);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal m_radius;
    std::optional<QColor> m_fill;
    std::optional<QColor> m_stroke;
    qreal m_strokeWidth = 1;
};

} // namespace vantorel
