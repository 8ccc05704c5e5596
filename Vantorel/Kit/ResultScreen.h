#pragma once

// The base of the result screens (Issues, Overview, Pages, History). The
// window keeps one screen per website and section; each is built with
// (ScreenServices, const Project&, const ScanRecord&, QWidget* parent).

#include <VantorelStore/Store/ScanRecord.h>

#include <QWidget>

namespace vantorel {

class ResultScreen : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;

    // The host hands a changed scan of the same website and section to the
    // screen it keeps, so the screen's filters and selection stay.
    virtual void showScan(const ScanRecord& scan) = 0;

    // The control that takes the focus when the screen comes in place of
    // one the user was in (an Overview row opening Issues): the table of a
    // list screen. None leaves it where Qt puts it.
    virtual QWidget* focusTarget() const { return nullptr; }
};

} // namespace vantorel
