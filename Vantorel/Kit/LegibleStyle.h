#pragma once

// The look a desktop's scheme gives, kept legible. Under Fusion, the frames
// of fields and check boxes are drawn in a colour that stands out from the
// window and the field (Fusion darkens the window's colour for them, which
// leaves them nearly invisible in a dark scheme and at about 2:1 in a
// light one), and every keyboard focus mark Fusion draws (a button's, a
// view's item's, a tab's, a tool button's) is a ring at 3:1 against what
// it lies on; everything else is drawn as Fusion draws it. Under any style,
// the application's palette is kept legible (Theme::legible), also when the
// desktop changes it while the application runs.

#include <QProxyStyle>

namespace vantorel {

class LegibleStyle : public QProxyStyle {
    Q_OBJECT

public:
    // Once, after the application and before its windows: over the
    // application's style when that is Fusion; the palette in any case.
    static void install();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;

private:
    explicit LegibleStyle(QStyle* fusion);
};

} // namespace vantorel
