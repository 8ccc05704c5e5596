#pragma once

// The left column: the websites under "Websites", their selection bound to
// the model's in both directions, each row's context menu (Rescan, Open in
// Browser, Delete Website… with its confirmation; the menu key and
// Shift+F10 open the selected website's menu, Delete its confirmation), and
// the bottom bar with New Scan and the MCP indicator, under the note on why
// the server stays off when its settings were lost. A press on the list's
// empty space (or a Ctrl+click on the selected row) leaves the selection as
// it is, so the detail column and its toolbar stay where the pointer was
// aimed.

#include <Vantorel/Kit/RenderQueue.h>
#include <Vantorel/Kit/ScreenServices.h>

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QKeyEvent;
class QListWidget;
class QListWidgetItem;
class QMenu;
#include <QMessageBox>
class QToolButton;

namespace vantorel {

class MCPSettingsLostNote;
class MCPStatusIndicator;
class ProjectRow;

class Sidebar : public QWidget {
    Q_OBJECT

public:
    explicit Sidebar(ScreenServices services, QWidget* parent = nullptr);

    QListWidget* list() const { return m_list; }
    QToolButton* newScanButton() const { return m_newScan; }
    MCPStatusIndicator* mcpIndicator() const { return m_mcp; }
    MCPSettingsLostNote* mcpSettingsLostNote() const { return m_mcpNote; }
    ProjectRow* row(int index) const;

    // The context menu of a website's row, built as it pops up; the
    // caller shows it (and owns it).
    QMenu* contextMenu(const std::string& projectID);
    // "Delete Website…": the confirmation of that website, open until answered.
    void confirmDeletion(const Project& project);
    const std::optional<Project>& pendingDelete() const { return m_pendingDelete; }
    QMessageBox* deletionDialog() const { return m_deletionDialog; }

    void render();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::optional<Project> listedProject(const std::string& projectID) const;
    QListWidgetItem* selectedItem() const;
    // Delete asks to delete the selected website, Shift+F10 opens its menu.
    bool keyPressed(const QKeyEvent& key);
    void popUpContextMenu(const QListWidgetItem& item, const QPoint& at);
    void selectionChanged();
    // The ring on the selected (else the current) row while the list has
    // focus the keyboard gave it.
    void markFocus();
    // Draws the rows again when the earliest of their relative dates changes.
    void refreshAt(std::optional<Date> change);

    ScreenServices m_services;
    RenderQueue m_renderQueue;
    Connection m_modelChanged;
    QListWidget* m_list;
    QToolButton* m_newScan;
    MCPSettingsLostNote* m_mcpNote;
    MCPStatusIndicator* m_mcp;
    std::vector<std::string> m_listedIDs;
    std::optional<Project> m_pendingDelete;
    bool m_keyboardFocus = false;
    // The redraw waiting for a relative date to change; a newer one replaces it.
    std::optional<Date> m_refreshDue;
    std::uint64_t m_refreshGeneration = 0;
    QPointer<QMessageBox> m_deletionDialog;
};

} // namespace vantorel
