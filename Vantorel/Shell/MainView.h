#pragma once

// The working window: the sidebar beside the selected website's detail,
// or "No website selected" when no listed website is selected.

#include <Vantorel/Kit/RenderQueue.h>
#include <Vantorel/Kit/ScreenServices.h>
#include <Vantorel/Shell/ProjectDetailView.h>
#include <Vantorel/Shell/ScreenHost.h>

#include <QPointer>
#include <QWidget>

class QSplitter;
class QStackedWidget;
class QToolBar;

namespace vantorel {

class Sidebar;

class MainView : public QWidget {
    Q_OBJECT

public:
    // The detail view fills `toolBar`, which may be none (tests).
    MainView(ScreenServices services, QToolBar* toolBar, ScreenHost::Factory factory = {},
             QWidget* parent = nullptr);

    Sidebar* sidebar() const { return m_sidebar; }
    QSplitter* splitter() const { return m_splitter; }
    // None while "No website selected" shows.
    ProjectDetailView* detail() const { return m_detail; }
    QWidget* noSelection() const { return m_noSelection; }

    void render();
    // For a window whose focus went with what it showed before (the
    // spinner of the launch, the onboarding's last step, the website or
    // screen shown before): the shown screen's own control, else the list
    // of websites, where the selected one is the list's current row.
    void takeFocus();

private:
    ScreenServices m_services;
    QPointer<QToolBar> m_toolBar;
    ScreenHost::Factory m_factory;
    RenderQueue m_renderQueue;
    Connection m_modelChanged;
    QSplitter* m_splitter;
    Sidebar* m_sidebar;
    QStackedWidget* m_detailColumn;
    QWidget* m_noSelection;
    QPointer<ProjectDetailView> m_detail;
};

} // namespace vantorel
