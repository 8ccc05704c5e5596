/*
 * Keeps a list of websites in step with the application model. Model changes reach render through
 * the render queue, and it updates the rows with the list's signals blocked, so that drawing does
 * not feed back into the model. The user's selection goes the other way, through selectionChanged.
 * An event filter on the list handles focus and keys. Menu entries keep only a website's id and
 * look it up when chosen, while the deletion dialog works on a copy. Each render also arranges a
 * redraw for the moment a row's subtitle goes out of date.
 */
#include <Vantorel/Kit/FocusRing.h>
#include <Vantorel/Kit/Icons.h>
#include <Vantorel/Kit/PlainText.h>
#include <Vantorel/Kit/Theme.h>
#include <Vantorel/Shell/MCPSettingsLostNote.h>
#include <Vantorel/Shell/MCPStatusIndicator.h>
#include <Vantorel/Shell/ProjectRow.h>
#include <Vantorel/Shell/Sidebar.h>
#include <VantorelModel/Screens/MainWindowState.h>

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>

namespace vantorel {

namespace {

// The rows mark the keyboard's focus themselves (ProjectRow): the list
// draws no second mark around its current item.
class RowsMarkFocusDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The option is const, so the focus flag is cleared on a copy before the base class paints.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem unfocused(option);
        unfocused.state &= ~QStyle::State_HasFocus;
        QStyledItemDelegate::paint(painter, unfocused, index);
    }
};

} // namespace

Sidebar::Sidebar(ScreenServices services, QWidget* parent)
    : QWidget(parent)
    , m_services(std::move(services))
    , m_renderQueue(this, [this] { render(); }) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QLabel* header = plainLabel(QString::fromUtf8(SidebarState::header), this);
    header->setObjectName(QStringLiteral("sidebarHeader"));
    header->setContentsMargins(12, 10, 12, 4);
    QFont headerFont = Theme::font(Theme::TextStyle::caption);
    headerFont.setWeight(QFont::DemiBold);
    header->setFont(headerFont);
    Theme::setSecondaryText(*header);
    layout->addWidget(header);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("websiteList"));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    // The rows take the list's width, whatever it is, and cut their texts:
    // scrolled sideways, the badges would go out of view.
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setResizeMode(QListView::Adjust);
    // A view does not take ownership of its delegate, so the list is made the parent as well.
    m_list->setItemDelegate(new RowsMarkFocusDelegate(m_list));
    layout->addWidget(m_list, 1);
    connect(m_list, &QListWidget::itemSelectionChanged, this, &Sidebar::selectionChanged);
    connect(m_list, &QListWidget::currentRowChanged, this, &Sidebar::markFocus);
    // The filter sees the list's own focus, key and menu events before the list does. A right
    // click goes to the viewport instead and arrives through customContextMenuRequested with its
    // position.
    m_list->installEventFilter(this);
    connect(m_list, &QListWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (const QListWidgetItem* item = m_list->itemAt(at))
            popUpContextMenu(*item, at);
    });

    // Above the status it explains.
    m_mcpNote = new MCPSettingsLostNote(m_services.model->mcp(), this);
    layout->addWidget(m_mcpNote);

    auto* bar = new QWidget(this);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(12, 8, 12, 8);
    m_newScan = new QToolButton(bar);
    m_newScan->setObjectName(QStringLiteral("sidebarNewScan"));
    m_newScan->setText(QString::fromUtf8(SidebarState::newScanTitle));
    m_newScan->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_newScan->setIcon(Icons::symbol(SidebarState::newScanSymbol));
    m_newScan->setAutoRaise(true);
    connect(m_newScan, &QToolButton::clicked, this,
            [this] { m_services.model->setShowingNewScan(true); });
    barLayout->addWidget(m_newScan);
    barLayout->addStretch();
    m_mcp = new MCPStatusIndicator(m_services.model->mcp(), bar);
    barLayout->addWidget(m_mcp);
    layout->addWidget(bar);

    using Property = AppModel::Property;
    m_modelChanged = m_renderQueue.follow(*m_services.model,
                                          {Property::projects, Property::scansByProject,
                                           Property::selectedProjectID, Property::pinnedScanID});
    // The queue answers changes only, so the first rows are drawn directly.
    render();
}

// An empty selection is undone while the model's website is still listed, and passed on as none
// otherwise. Example: a Ctrl+click on the selected row "b" empties the list's selection, the model
// still holds "b", and the loop selects that row again.
void Sidebar::selectionChanged() {
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    if (!selected.isEmpty()) {
        m_services.model->setSelectedProjectID(
            selected.front()->data(Qt::UserRole).toString().toStdString());
    } else if (const std::optional<std::string>& kept = m_services.model->selectedProjectID();
               kept && listedProject(*kept)) {
        // The user can choose another website but not none: the selection
        // goes only with its website.
        const QSignalBlocker blocker(m_list);
        // Under the blocker, setSelected does not bring this method back in.
        for (int index = 0; index < m_list->count(); ++index)
            if (m_list->item(index)->data(Qt::UserRole).toString().toStdString() == *kept)
                m_list->item(index)->setSelected(true);
    } else {
        m_services.model->setSelectedProjectID(std::nullopt);
    }
    // The selection can change while the current row stays, as after a Ctrl+click, and then
    // currentRowChanged does not call this.
    markFocus();
}

bool Sidebar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_list) {
        if (event->type() == QEvent::FocusIn) {
            // Remembered because later calls of markFocus, from a selection change or a redraw,
            // have no focus event to ask.
            m_keyboardFocus =
                FocusRing::givenByKeyboard(static_cast<QFocusEvent*>(event)->reason());
            markFocus();
        } else if (event->type() == QEvent::FocusOut) {
            markFocus();
        } else if (event->type() == QEvent::KeyPress) {
            // Returning true keeps a handled key from the list; other keys, such as the arrows, go
            // on to it.
            if (keyPressed(*static_cast<QKeyEvent*>(event)))
                return true;
        } else if (event->type() == QEvent::ContextMenu &&
                   static_cast<QContextMenuEvent*>(event)->reason() ==
                       QContextMenuEvent::Keyboard) {
            // The menu key: the selected website's menu, wherever the pointer is.
            if (const QListWidgetItem* item = selectedItem())
                popUpContextMenu(*item, m_list->visualItemRect(item).center());
            // Consumed even with nothing selected, so that the list does not request a menu at a
            // position of its own.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool Sidebar::keyPressed(const QKeyEvent& key) {
    // The keypad flag is dropped so that the keypad's Delete compares equal to no modifiers;
    // Shift+Delete still does not match.
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    const QListWidgetItem* item = selectedItem();
    if (!item)
        return false;
    if (key.key() == Qt::Key_Delete && modifiers == Qt::NoModifier) {
        // As the menu's "Delete Website…": the confirmation first.
        if (const auto found = listedProject(item->data(Qt::UserRole).toString().toStdString()))
            confirmDeletion(*found);
        return true;
    }
    if (key.key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier) {
        popUpContextMenu(*item, m_list->visualItemRect(item).center());
        return true;
    }
    return false;
}

QListWidgetItem* Sidebar::selectedItem() const {
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    return selected.isEmpty() ? nullptr : selected.front();
}

// Pointer and keyboard both end here, with the point in viewport coordinates, as itemAt and
// visualItemRect use them. popup returns at once, so the menu has to delete itself on closing.
void Sidebar::popUpContextMenu(const QListWidgetItem& item, const QPoint& at) {
    QMenu* menu = contextMenu(item.data(Qt::UserRole).toString().toStdString());
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(m_list->viewport()->mapToGlobal(at));
}

// Goes over all rows, so the old mark is cleared in the same pass that sets the new one. With row
// 2 selected and row 0 current, row 2 is marked; with nothing selected, row 0 is; without focus on
// the list, none.
void Sidebar::markFocus() {
    // Arrow keys count as keyboard use too; Qt notes both on the window.
    const bool keyboard = m_list->hasFocus() &&
                          (m_keyboardFocus || window()->testAttribute(Qt::WA_KeyboardFocusChange));
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    const int marked = selected.isEmpty() ? m_list->currentRow() : m_list->row(selected.front());
    for (int index = 0; index < m_list->count(); ++index)
        if (ProjectRow* projectRow = row(index))
            projectRow->setFocusMarked(keyboard && index == marked);
}

// Gives null for an index outside the list. The cast relies on render setting no other kind of
// widget on the items.
ProjectRow* Sidebar::row(int index) const {
    QListWidgetItem* item = m_list->item(index);
    return item ? static_cast<ProjectRow*>(m_list->itemWidget(item)) : nullptr;
}

void Sidebar::render() {
    const AppModel& model = *m_services.model;
    std::vector<std::string> ids;
    for (const Project& project : model.projects())
        ids.push_back(project.id);
    // Blocked to the end of the method: clearing and selecting rows would otherwise run
    // selectionChanged, which writes the model's selection.
    const QSignalBlocker blocker(m_list);
    // Order counts in this comparison: going from a, b to b, a rebuilds the rows, while a website
    // whose other data changed keeps its widget and gets a new state. Row i therefore shows
    // projects()[i], which the index lookup below depends on.
    if (ids != m_listedIDs) {
        m_list->clear();
        for (const Project& project : model.projects()) {
            auto* item = new QListWidgetItem(m_list);
            item->setData(Qt::UserRole, QString::fromStdString(project.id));
            auto* row = new ProjectRow(m_list);
            m_list->setItemWidget(item, row);
        }
        m_listedIDs = ids;
    }
    const std::optional<std::string>& selected = model.selectedProjectID();
    std::optional<Date> change;
    for (int index = 0; index < m_list->count(); ++index) {
        const Project& project = model.projects()[static_cast<std::size_t>(index)];
        ProjectRow* projectRow = row(index);
        const ProjectRowState state = ProjectRowState::make(model, project, *m_services.locale);
        // Keeps the earliest time: rows that give 10:05, none and 10:02 leave 10:02.
        if (state.subtitleChangesAt && (!change || *state.subtitleChangesAt < *change))
            change = state.subtitleChangesAt;
        projectRow->setState(state);
        // The item claims only the width the row cannot do without, so that long texts do not
        // widen it, but the full height the row prefers.
        m_list->item(index)->setSizeHint(
            {projectRow->minimumSizeHint().width(), projectRow->sizeHint().height()});
        m_list->item(index)->setSelected(selected == project.id);
        projectRow->setSelected(selected == project.id);
        // The keyboard's cursor stands on the selected website, so that the
        // arrows go on from there and the focus shows on it.
        if (selected == project.id)
            m_list->selectionModel()->setCurrentIndex(m_list->model()->index(index, 0),
                                                      QItemSelectionModel::NoUpdate);
    }
    if (!selected)
        m_list->clearSelection();
    // The signals that would have led here were blocked, so the mark is brought up to date by
    // hand.
    markFocus();
    refreshAt(change);
}

// Keeps one effective wait for the next subtitle change. The wait is rounded up to whole
// milliseconds, so 1.2 ms becomes 2 and the redraw does not fall just before the change. A time
// already past gives zero. A change three hours off is redrawn after one hour, and that render
// starts the next wait.
void Sidebar::refreshAt(std::optional<Date> change) {
    // A pending wait that ends no later is enough, since its render works out what comes next.
    // With 10:05 due, a change at 10:07 returns here, while one at 10:03 goes on and replaces it.
    if (!change || (m_refreshDue && *m_refreshDue <= *change))
        return;
    m_refreshDue = change;
    // Earlier callbacks are not cancelled; they find that their number no longer matches and
    // return without drawing.
    const std::uint64_t generation = ++m_refreshGeneration;
    // An hour at most: timers do not reach months ahead, and the redraw
    // waits again from there.
    const auto wait =
        std::clamp(std::chrono::ceil<std::chrono::milliseconds>(*change - m_services.locale->now()),
                   std::chrono::milliseconds(0), std::chrono::milliseconds(std::chrono::hours(1)));
    // Through the model's main thread, whose clock tests move; the sidebar may
    // be gone by then, and a later wait replaces this one.
    m_services.model->mainExecutor().postAfter(
        wait, [sidebar = QPointer<Sidebar>(this), generation] {
            if (!sidebar || sidebar->m_refreshGeneration != generation)
                return;
            // Cleared before render: left standing, it would make refreshAt take this finished
            // wait for a pending one and start no other.
            sidebar->m_refreshDue.reset();
            sidebar->render();
        });
}

// Gives a copy, so what the caller holds does not depend on the model's list staying unchanged.
std::optional<Project> Sidebar::listedProject(const std::string& projectID) const {
    for (const Project& project : m_services.model->projects())
        if (project.id == projectID)
            return project;
    return std::nullopt;
}

// An id that is no longer listed gives an empty menu. The entries capture the id by value, because
// they run after this call has returned.
QMenu* Sidebar::contextMenu(const std::string& projectID) {
    auto* menu = new QMenu(this);
    const std::optional<Project> project = listedProject(projectID);
    if (!project)
        return menu;
    // Each entry looks its website up again: the list may have changed meanwhile.
    QAction* rescan =
        menu->addAction(QString::fromUtf8(SidebarState::rescanTitle), this, [this, projectID] {
            if (const auto found = listedProject(projectID))
                m_services.model->rescan(*found);
        });
    // Settled once, as the menu is built; a change while it stands open does not reach the entry.
    rescan->setEnabled(
        ProjectRowState::make(*m_services.model, *project, *m_services.locale).isRescanEnabled);
    menu->addAction(QString::fromUtf8(SidebarState::openInBrowserTitle), this, [this, projectID] {
        if (const auto found = listedProject(projectID))
            m_services.opener->open(found->startURL);
    });
    menu->addSeparator();
    menu->addAction(QString::fromUtf8(SidebarState::deleteTitle), this, [this, projectID] {
        if (const auto found = listedProject(projectID))
            confirmDeletion(*found);
    });
    return menu;
}

void Sidebar::confirmDeletion(const Project& project) {
    // One question at a time: while a dialog is open a further request is dropped, even for
    // another website.
    if (m_deletionDialog)
        return;
    // The texts below and pendingDelete() read this copy for as long as the question is open.
    m_pendingDelete = project;
    auto* dialog = new QMessageBox(this);
    dialog->setIcon(QMessageBox::Warning);
    dialog->setWindowTitle(QString::fromUtf8(MainWindowState::alertTitle));
    dialog->setText(qtText(
        SidebarState::deleteConfirmationTitle(m_pendingDelete, m_services.model->projects())));
    dialog->setInformativeText(qtText(SidebarState::deleteConfirmationMessage(m_pendingDelete)));
    // After both texts: the informative label exists only once its text is set.
    makePlainText(*dialog);
    QPushButton* remove = dialog->addButton(QString::fromUtf8(SidebarState::deleteButton),
                                            QMessageBox::DestructiveRole);
    remove->setObjectName(QStringLiteral("deleteWebsite"));
    dialog->addButton(QMessageBox::Cancel);
    // Enter in the freshly opened dialog cancels rather than deletes.
    dialog->setDefaultButton(QMessageBox::Cancel);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Runs however the dialog is closed, and only the remove button deletes. Both members are
    // cleared before the model is called, so anything the deletion sets off finds no question
    // open.
    connect(dialog, &QMessageBox::finished, this, [this, dialog, remove] {
        m_deletionDialog = nullptr;
        const std::optional<Project> pending = std::exchange(m_pendingDelete, std::nullopt);
        if (pending && dialog->clickedButton() == remove)
            m_services.model->deleteProject(*pending);
    });
    m_deletionDialog = dialog;
    // Returns at once, without a nested event loop; the answer arrives through finished.
    dialog->open();
}

} // namespace vantorel
