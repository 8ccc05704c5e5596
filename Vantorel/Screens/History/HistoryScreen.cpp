/*
 * Shows a project's scans in a list and lets the user show, compare or delete them. HistoryView
 * holds the selection and the pending requests, and render() brings the widgets in line with it:
 * the rows first, then the selection, the buttons and at last any sheet or confirmation that was
 * asked for. User actions change the view state or call the model, and most then render directly,
 * while followed model changes go through the render queue. m_syncingSelection marks selection
 * changes made by the code, so they are not taken for the user's.
 */
#include <Vantorel/Kit/DefaultAction.h>
#include <Vantorel/Kit/Theme.h>
#include <Vantorel/Screens/History/HistoryScreen.h>
#include <Vantorel/Screens/History/HistoryStyle.h>
#include <Vantorel/Screens/History/ScanComparisonView.h>
#include <Vantorel/Screens/History/ScanHistoryRowWidget.h>

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace vantorel {

using namespace HistoryStyle;

namespace {

// Each item carries its scan's ID, so selection and menu find a scan by ID and not by its place in
// the list, which a rebuild can change.
constexpr int scanIDRole = Qt::UserRole;

QString scanID(const QListWidgetItem& item) {
    return item.data(scanIDRole).toString();
}

} // namespace

HistoryScreen::HistoryScreen(ScreenServices services, const Project& project, const ScanRecord&,
                             QWidget* parent)
    : ResultScreen(parent)
    , m_services(std::move(services))
    , m_view(project.id)
    , m_renderQueue(this, [this] { render(); }) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(12, 8, 12, 8);
    m_help = plainLabel(QString(), this);
    m_help->setObjectName(QStringLiteral("historyHelp"));
    Theme::setSecondaryText(*m_help);
    bar->addWidget(m_help);
    bar->addStretch(1);
    m_showButton = new QPushButton(qtText(HistoryView::showScanTitle), this);
    m_showButton->setObjectName(QStringLiteral("showScanButton"));
    m_showButton->setAutoDefault(false);
    bar->addWidget(m_showButton);
    m_compareButton = new QPushButton(qtText(HistoryView::compareTitle), this);
    m_compareButton->setObjectName(QStringLiteral("compareButton"));
    m_compareButton->setAutoDefault(false);
    bar->addWidget(m_compareButton);
    layout->addLayout(bar);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    layout->addWidget(divider);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("scanList"));
    // Comparing needs more than one selected row; the view state limits how many stay selected.
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->setFrameShape(QFrame::NoFrame);
    layout->addWidget(m_list, 1);

    connect(m_showButton, &QPushButton::clicked, this,
            [this] { m_view.showSelectedScan(*m_services.model); });
    connect(m_compareButton, &QPushButton::clicked, this, &HistoryScreen::compare);
    // Return presses Compare while it is enabled, from anywhere on the
    // screen but a focused button, which takes the press itself.
    new DefaultAction(this, m_compareButton);
    connect(m_list, &QListWidget::itemSelectionChanged, this, &HistoryScreen::userChangedSelection);
    connect(m_list, &QListWidget::customContextMenuRequested, this, &HistoryScreen::showRowMenu);

    m_modelChanges = m_renderQueue.follow(*m_services.model, {AppModel::Property::scansByProject,
                                                              AppModel::Property::pinnedScanID,
                                                              AppModel::Property::projects});
    // Comes last because it uses the widgets created above. It runs directly, so the list is
    // filled before the constructor returns.
    render();
}

HistoryScreen::~HistoryScreen() = default;

// Ignores the record and only asks for a render, since the rows do not depend on it.
void HistoryScreen::showScan(const ScanRecord&) {
    m_renderQueue.schedule();
}

// Rebuilds the list only when the rows differ, so a mere selection change keeps the items and
// their widgets. The selection is synced after that, because a rebuild leaves nothing selected.
// Safe to call repeatedly while a sheet or confirmation is open, as both present methods then
// return early.
void HistoryScreen::render() {
    std::vector<ScanHistoryRow> rows = m_view.rows(*m_services.model);
    if (rows != m_rows) {
        m_rows = std::move(rows);
        rebuildList();
    }
    syncSelection();
    m_help->setText(qtText(m_view.helpText()));
    m_showButton->setEnabled(m_view.isShowScanEnabled(m_rows));
    m_compareButton->setEnabled(m_view.isCompareEnabled(m_rows));
    presentComparison();
    presentDeleteConfirmation();
}

void HistoryScreen::rebuildList() {
    // Clearing the list also clears its selection and signals that; without the flag
    // userChangedSelection would store an empty selection and render again in the middle of the
    // rebuild.
    m_syncingSelection = true;
    m_list->clear();
    for (const ScanHistoryRow& row : m_rows) {
        // Creating the item with the list as parent inserts it at once, which setItemWidget below
        // needs. The size hint comes from the widget, since the item has no text to measure.
        auto* item = new QListWidgetItem(m_list);
        item->setData(scanIDRole, QString::fromStdString(row.scan.id));
        auto* widget = new ScanHistoryRowWidget(HistoryView::texts(row, *m_services.locale));
        item->setSizeHint(widget->sizeHint());
        m_list->setItemWidget(item, widget);
    }
    m_syncingSelection = false;
}

// Copies the selection from the view state to the items. The row widgets are told as well, even
// when the item already matches, because a rebuilt widget starts without that state.
void HistoryScreen::syncSelection() {
    m_syncingSelection = true;
    for (int index = 0; index < m_list->count(); ++index) {
        QListWidgetItem* item = m_list->item(index);
        const bool selected = m_view.selection().contains(scanID(*item).toStdString());
        if (item->isSelected() != selected)
            item->setSelected(selected);
        if (auto* row = qobject_cast<ScanHistoryRowWidget*>(m_list->itemWidget(item)))
            row->setSelected(selected);
    }
    m_syncingSelection = false;
}

// Replaces the stored selection with the list's as a whole. The render then deselects what the
// view state refused, and the flag keeps that from coming back here as a new user change.
void HistoryScreen::userChangedSelection() {
    if (m_syncingSelection)
        return;
    std::set<std::string> selected;
    for (const QListWidgetItem* item : m_list->selectedItems())
        selected.insert(scanID(*item).toStdString());
    // The cap may drop rows the user just selected; the list then shows what stays.
    m_view.setSelection(std::move(selected));
    render();
}

// The position is in the viewport's coordinates, hence the viewport in mapToGlobal below. A click
// beside the rows, or on a scan no longer in m_rows, opens no menu.
void HistoryScreen::showRowMenu(const QPoint& position) {
    const QListWidgetItem* item = m_list->itemAt(position);
    if (!item)
        return;
    const std::string id = scanID(*item).toStdString();
    const auto row =
        std::find_if(m_rows.begin(), m_rows.end(),
                     [&](const ScanHistoryRow& candidate) { return candidate.scan.id == id; });
    if (row == m_rows.end())
        return;
    // The actions hold the scan itself, so a reload meanwhile cannot change what they act on.
    const ScanRecord scan = row->scan;
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("scanMenu"));
    // popup() returns while the menu is still open, so the menu lives on the heap and deletes
    // itself on closing.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* show = menu->addAction(qtText(HistoryView::showScanTitle));
    show->setEnabled(HistoryView::isRowActionEnabled(scan));
    connect(show, &QAction::triggered, this,
            [this, id] { m_view.showScan(*m_services.model, id); });
    QAction* remove = menu->addAction(qtText(HistoryView::deleteMenuTitle));
    remove->setEnabled(HistoryView::isRowActionEnabled(scan));
    connect(remove, &QAction::triggered, this, [this, scan] {
        // Only records the request; the render that follows opens the confirmation.
        m_view.requestDelete(scan);
        render();
    });
    menu->popup(m_list->viewport()->mapToGlobal(position));
}

void HistoryScreen::compare() {
    m_view.compare(m_rows);
    render();
}

// Opens the sheet when a comparison is requested and none is open. Each render calls this, so the
// check on m_sheet is what prevents a second sheet.
void HistoryScreen::presentComparison() {
    const auto& request = m_view.comparison();
    if (!request || m_sheet)
        return;
    m_sheet = new ScanComparisonView(m_services, request->base, request->head, this);
    // The request and m_sheet are both cleared before the render, which would otherwise find the
    // request and open the sheet again. The sheet is still emitting this signal, so it is deleted
    // later and not here.
    connect(m_sheet, &QDialog::finished, this, [this, sheet = m_sheet.data()] {
        sheet->deleteLater();
        m_sheet.clear();
        m_view.clearComparison();
        render();
    });
    m_sheet->open();
}

// Follows the same pattern as presentComparison: a pending delete opens one message box, and
// further renders leave it alone until it finishes.
void HistoryScreen::presentDeleteConfirmation() {
    if (!m_view.pendingDelete() || m_confirmation)
        return;
    m_confirmation = new QMessageBox(this);
    m_confirmation->setObjectName(QStringLiteral("deleteConfirmation"));
    m_confirmation->setWindowModality(Qt::WindowModal);
    m_confirmation->setIcon(QMessageBox::Warning);
    m_confirmation->setText(qtText(HistoryView::deleteConfirmationTitle));
    m_confirmation->setInformativeText(qtText(HistoryView::deleteConfirmationMessage));
    // After both texts: the informative label exists only once its text is set.
    makePlainText(*m_confirmation);
    QPushButton* confirm = m_confirmation->addButton(qtText(HistoryView::deleteConfirmButton),
                                                     QMessageBox::DestructiveRole);
    confirm->setObjectName(QStringLiteral("confirmDelete"));
    m_confirmation->addButton(QMessageBox::Cancel);
    // Return then cancels, so deleting takes a deliberate choice of the other button.
    m_confirmation->setDefaultButton(QMessageBox::Cancel);
    connect(m_confirmation, &QMessageBox::finished, this,
            [this, box = m_confirmation.data(), confirm] {
                box->deleteLater();
                m_confirmation.clear();
                // Every way of closing the box other than the confirm button counts as cancel,
                // Escape included. Both calls have to leave no pending delete, or the render below
                // would open a new box.
                if (box->clickedButton() == confirm)
                    m_view.confirmDelete(*m_services.model);
                else
                    m_view.cancelDelete();
                render();
            });
    m_confirmation->open();
}

} // namespace vantorel
