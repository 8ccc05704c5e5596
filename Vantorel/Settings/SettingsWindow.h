#pragma once

// The settings window: one top-level window of fixed size with the tabs
// MCP, Crawler, Exports and About. It opens over the main window, on that
// window's screen; opening it again raises the open one; closing it drops
// its content, so the MCP panel's view state starts afresh the next time.
// Escape and Ctrl+W close it too.

#include <Vantorel/Kit/ScreenServices.h>

#include <QTabWidget>
#include <QWidget>

namespace vantorel {

class MCPSetupPanel;

class SettingsWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize contentSize{620, 560};

    explicit SettingsWindow(ScreenServices services, QWidget* parent = nullptr);

    // Shows the one settings window, made on first use over the window it
    // is opened from (`from`, any widget of it) when one is given; the main
    // window's note on lost MCP settings goes.
    static SettingsWindow& open(ScreenServices services, const QWidget* from = nullptr);
    // The open window, if any.
    static SettingsWindow* current();

    QTabWidget* tabs() const { return m_tabs; }
    MCPSetupPanel* mcpPanel() const { return m_mcpPanel; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    ScreenServices m_services;
    QTabWidget* m_tabs;
    MCPSetupPanel* m_mcpPanel = nullptr;
};

// The menu command's and the sidebar indicator's way in, from the main window.
void showSettingsWindow(ScreenServices services, const QWidget* from);

} // namespace vantorel
