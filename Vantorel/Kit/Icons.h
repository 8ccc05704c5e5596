#pragma once

// The screens' symbols: the bundled monochrome SVGs (icons/*.svg), tinted
// at draw time. Names are the symbol names the screens are written with
// ("xmark.octagon.fill", "sidebar.right" …); the desktop's icon theme is
// never asked, so every machine shows the same glyphs in the same colours.

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <string_view>
#include <vector>

namespace vantorel {

class Icons {
public:
    // A null icon for a name the set does not hold. An invalid colour draws
    // in the palette's text colour of the moment it is painted.
    static QIcon symbol(std::string_view name, const QColor& colour = QColor());
    // One rendering, `size` in device-independent pixels; null for an unknown name.
    static QPixmap pixmap(std::string_view name, const QColor& colour, QSize size,
                          qreal devicePixelRatio = 1.0);
    static bool hasSymbol(std::string_view name);
    static std::vector<std::string_view> symbolNames();

    // The brand artwork, at `size` device-independent pixels square.
    static QPixmap brandPixmap(QSize size, qreal devicePixelRatio = 1.0);
};

} // namespace vantorel
