#pragma once

// Contrast read off a grab, as WCAG defines it: how well the ink of a glyph,
// symbol or text stands out from the pixel behind it. Non-text symbols and
// large text want 3:1, body text 4.5:1.

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <algorithm>
#include <cmath>

namespace vantorel::testing {

// Of two opaque colours: 1 for equal, 21 for black on white.
inline double contrast(const QColor& one, const QColor& other) {
    const auto luminance = [](const QColor& colour) {
        const auto linear = [](double channel) {
            return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
               0.0722 * linear(colour.blueF());
    };
    const double oneLight = luminance(one);
    const double otherLight = luminance(other);
    return (std::max(oneLight, otherLight) + 0.05) / (std::min(oneLight, otherLight) + 0.05);
}

// How well the strongest ink inside `area` stands out from the pixel at `background`.
inline double bestContrast(const QImage& image, const QRect& area, const QPoint& background) {
    const QColor behind = image.pixelColor(background);
    double best = 1;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            best = std::max(best, contrast(image.pixelColor(x, y), behind));
    return best;
}

} // namespace vantorel::testing
