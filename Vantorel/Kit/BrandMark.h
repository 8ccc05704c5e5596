#pragma once

// The application's brand image, fitted into a square of the given size.

#include <QWidget>

namespace vantorel {

class BrandMark : public QWidget {
    Q_OBJECT

public:
    explicit BrandMark(qreal size, QWidget* parent = nullptr);

    qreal edge() const { return m_size; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal m_size;
};

} // namespace vantorel
