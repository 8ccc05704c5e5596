/*
 * Turns a fixed set of symbol names into tinted glyphs, either as a QIcon that renders on demand
 * or as a single pixmap. A name is checked against the set, then becomes a resource path, and both
 * routes end in tinted(), which fetches the parsed SVG, rasterises it and recolours it pixel by
 * pixel. Parsed SVGs and tinted pixmaps stay in function-local static tables shared without a
 * lock, so calls belong on the GUI thread. The brand artwork uses the same renderer and rasteriser
 * but keeps its own colours.
 */
#include <Vantorel/Kit/Icons.h>

#include <QApplication>
#include <QHash>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QSvgRenderer>
#include <algorithm>
#include <array>
#include <cmath>

// The resources sit in a static library, so they are registered by hand.
static void registerKitResources() {
    // The static's initialiser runs once, however often this is called. The function stays outside
    // the namespace because Q_INIT_RESOURCE cannot be used inside one.
    static const bool done = [] {
        Q_INIT_RESOURCE(KitIcons);
        return true;
    }();
    (void)done;
}

namespace vantorel {

namespace {

// One glyph per symbol the screens use; the file is named after it.
constexpr std::array<std::string_view, 25> knownSymbols{
    "xmark.octagon.fill",
    "exclamationmark.circle.fill",
    "exclamationmark.triangle.fill",
    "info.circle.fill",
    "exclamationmark.triangle",
    "exclamationmark.shield.fill",
    "checkmark.seal",
    "checkmark",
    "checkmark.circle.fill",
    "circle",
    "circle.dotted",
    "sidebar.right",
    "line.3.horizontal.decrease.circle",
    "globe",
    "magnifyingglass",
    "doc",
    "doc.text.magnifyingglass",
    "chevron.right",
    "arrow.clockwise",
    "stop.fill",
    "square.and.arrow.up",
    "plus",
    "point.3.connected.trianglepath.dotted",
    "network",
    "info.circle",
};

QString resourcePath(std::string_view name) {
    // The length is passed along because a string_view need not end in a null: "globe" gives
    // ":/kit/icons/globe.svg".
    return QStringLiteral(":/kit/icons/") +
           QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())) +
           QStringLiteral(".svg");
}

QSvgRenderer* renderer(const QString& path) {
    registerKitResources();
    static QHash<QString, QSvgRenderer*> renderers;
    auto found = renderers.find(path);
    // A file that fails to load is remembered too, so later calls return null without trying
    // again. The table keeps the renderer; callers must not delete it.
    if (found == renderers.end())
        found = renderers.insert(path, new QSvgRenderer(path));
    return found.value()->isValid() ? found.value() : nullptr;
}

// The SVG centred in an image of `pixels`, keeping its aspect ratio.
QImage rendered(QSvgRenderer& svg, QSize pixels, QImage::Format format) {
    // A new QImage holds uninitialised pixels, hence the fill before drawing.
    QImage image(pixels, format);
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is handed out.
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        // A 24x12 drawing in 32x32 pixels is scaled to 32x16 and starts 8 pixels down.
        const QSizeF drawn = QSizeF(svg.defaultSize()).scaled(QSizeF(pixels), Qt::KeepAspectRatio);
        svg.render(&painter, QRectF(QPointF((pixels.width() - drawn.width()) / 2,
                                            (pixels.height() - drawn.height()) / 2),
                                    drawn));
    }
    return image;
}

// The glyphs are drawn in black with white cut-outs; darkness becomes the
// colour's coverage, so the cut-outs stay transparent whatever the tint.
QPixmap tinted(const QString& path, const QColor& colour, QSize size, qreal ratio) {
    QSvgRenderer* svg = renderer(path);
    if (!svg || size.isEmpty())
        return {};
    // Rounded up so that no fraction is cut off: 15 units at a ratio of 1.25 are 18.75, so 19
    // pixels.
    const QSize pixels(static_cast<int>(std::ceil(size.width() * ratio)),
                       static_cast<int>(std::ceil(size.height() * ratio)));
    const QString key = QStringLiteral("%1|%2|%3x%4")
                            .arg(path, colour.name(QColor::HexArgb),
                                 QString::number(pixels.width()), QString::number(pixels.height()));
    static QHash<QString, QPixmap> cache;
    if (const auto hit = cache.constFind(key); hit != cache.constEnd())
        return hit.value();
    // Not premultiplied, because the loop reads grey apart from alpha and writes the ink at full
    // strength beside its own alpha.
    QImage image = rendered(*svg, pixels, QImage::Format_ARGB32);
    const QRgb ink = colour.rgb();
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = line[x];
            // Opaque black gives 255, opaque white 0, opaque grey 128 gives 127; black at alpha
            // 128 stays 128, which keeps edges smooth.
            const int coverage = qAlpha(pixel) * (255 - qGray(pixel)) / 255;
            // The tint's own alpha scales the coverage: full coverage with a tint alpha of 102
            // gives 102.
            line[x] = qRgba(qRed(ink), qGreen(ink), qBlue(ink), coverage * colour.alpha() / 255);
        }
    }
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(ratio);
    cache.insert(key, pixmap);
    return pixmap;
}

class TintedIconEngine : public QIconEngine {
public:
    TintedIconEngine(QString path, QColor colour)
        : m_path(std::move(path))
        , m_colour(std::move(colour)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        // The rect is in the painter's logical units, so the device's ratio decides how many
        // pixels are rendered.
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        painter->drawPixmap(rect, tinted(m_path, colourFor(mode), rect.size(), ratio));
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
        return tinted(m_path, colourFor(mode), size, 1.0);
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal scale) override {
        return tinted(m_path, colourFor(mode), size, scale);
    }

    // QIcon clones its engine when a shared icon is changed; path and colour are the whole state.
    QIconEngine* clone() const override { return new TintedIconEngine(m_path, m_colour); }
    QString key() const override { return QStringLiteral("VantorelTinted"); }
    // Also true for a known name whose SVG does not load.
    bool isNull() override { return renderer(m_path) == nullptr; }

private:
    QColor colourFor(QIcon::Mode mode) const {
        // On a selection a tint may vanish into the highlight (blue on
        // blue); there the glyph takes the selection's text colour.
        if (mode == QIcon::Selected)
            return QApplication::palette().color(QPalette::HighlightedText);
        QColor colour =
            m_colour.isValid() ? m_colour : QApplication::palette().color(QPalette::WindowText);
        // Multiplied rather than set, so a tint already at 0.5 goes to 0.2.
        if (mode == QIcon::Disabled)
            colour.setAlphaF(colour.alphaF() * 0.4f);
        return colour;
    }

    QString m_path;
    QColor m_colour;
};

} // namespace

QIcon Icons::symbol(std::string_view name, const QColor& colour) {
    if (!hasSymbol(name))
        return QIcon();
    // The QIcon takes ownership of the engine.
    return QIcon(new TintedIconEngine(resourcePath(name), colour));
}

QPixmap Icons::pixmap(std::string_view name, const QColor& colour, QSize size,
                      qreal devicePixelRatio) {
    if (!hasSymbol(name))
        return {};
    // The palette is read once here, so unlike an icon this pixmap does not follow a later palette
    // change.
    const QColor ink =
        colour.isValid() ? colour : QApplication::palette().color(QPalette::WindowText);
    return tinted(resourcePath(name), ink, size, devicePixelRatio);
}

bool Icons::hasSymbol(std::string_view name) {
    // The match is exact, including case.
    return std::find(knownSymbols.begin(), knownSymbols.end(), name) != knownSymbols.end();
}

std::vector<std::string_view> Icons::symbolNames() {
    // The views point at string literals, so they stay valid after the vector is gone.
    return {knownSymbols.begin(), knownSymbols.end()};
}

QPixmap Icons::brandPixmap(QSize size, qreal devicePixelRatio) {
    QSvgRenderer* svg = renderer(QStringLiteral(":/kit/icons/BrandIcon.svg"));
    if (!svg || size.isEmpty())
        return {};
    const QSize pixels(static_cast<int>(std::ceil(size.width() * devicePixelRatio)),
                       static_cast<int>(std::ceil(size.height() * devicePixelRatio)));
    // Premultiplied suits here, as no loop reads the pixels afterwards.
    const QImage image = rendered(*svg, pixels, QImage::Format_ARGB32_Premultiplied);
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

} // namespace vantorel
