#pragma once

// Holds the result screen of the detail column. It keeps its screen while
// the website and the section stay the same and hands it a changed scan
// (a rescan that finished, another scan pinned), so the screen's filters,
// sort order and selection survive; another website or section builds a
// new screen, which takes the focus when the one it replaces had it, or,
// when it names no control of its own, says that the focus went with the
// old one (focusLeft).

#include <Vantorel/Kit/ResultScreen.h>
#include <Vantorel/Kit/ScreenServices.h>
#include <VantorelModel/App/AppModel.h>

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>

namespace vantorel {

class ScreenHost : public QWidget {
    Q_OBJECT

public:
    using Factory = std::function<ResultScreen*(AppModel::Section, ScreenServices, const Project&,
                                                const ScanRecord&, QWidget*)>;

    // Without a factory, makeResultScreen builds the screens.
    explicit ScreenHost(ScreenServices services, Factory factory = {}, QWidget* parent = nullptr);

    void show(AppModel::Section section, const Project& project, const ScanRecord& scan);
    ResultScreen* screen() const { return m_screen; }
    // The shown screen's own control takes the focus, if it names one;
    // gives whether it did.
    bool focusScreen();

signals:
    // The focused screen was replaced by one that names no control to
    // focus: the focus went with it.
    void focusLeft();

private:
    ScreenServices m_services;
    Factory m_factory;
    QPointer<ResultScreen> m_screen;
    std::string m_projectID;
    AppModel::Section m_section = AppModel::Section::overview;
    std::optional<ScanRecord> m_scan;
};

} // namespace vantorel
