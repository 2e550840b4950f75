/*
 * Shows the watched memory values in a table and turns menu items, buttons and shortcuts into
 * calls that change the watch list. The list is the global g_watches: WatchModel reads straight
 * from it and keeps only the row count that the view was last told. The dialog hands callbacks to
 * g_watchListener, so that FollowList can bring the view in line after a change, while Refresh
 * picks up new values in between. One dialog at a time is registered in g_ramWatchWindow, and it
 * takes itself out as it closes.
 */
#include "windows/ram_watch_dialog.h"

#include "windows/dialogs.h"
#include "windows/watch_files.h"
#include "windows/watch_prompts.h"

#include <QAbstractTableModel>
#include <QBoxLayout>
#include <QDialog>
#include <QDropEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>
#include <utility>

namespace {

constexpr int kRecentPathLength = 127;

// rows_ may lag behind g_watches until FollowList runs. It must change only between the begin and
// end calls there, or the view loses track of its rows.
class WatchModel : public QAbstractTableModel {
public:
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : rows_;
    }
    int columnCount(const QModelIndex&) const override { return Notes + 1; }

    QVariant headerData(int column, Qt::Orientation, int role) const override {
        static constexpr const char* kNames[] = {"Address", "Value", "Notes"};
        return role == Qt::DisplayRole ? kNames[column] : QVariant();
    }

    QVariant data(const QModelIndex& cell, int role) const override {
        if (role == Qt::TextAlignmentRole)
            return Qt::AlignCenter;
        // The cast turns the row -1 of an invalid index into a huge number, so one comparison
        // rejects that as well as rows past the end of a list that has just become shorter.
        if (role != Qt::DisplayRole || size_t(cell.row()) >= g_watches.size())
            return {};
        const WatchEntry& watch = g_watches[cell.row()];
        switch (cell.column()) {
        case Address: return QString::asprintf("%08X", watch.address);
        case Value: return QString::fromStdString(FormatWatchValue(watch));
        default: return QString::fromStdString(watch.notes);
        }
    }

    // Rows come and go at the end, so the selection and the scroll position stay as they are.
    void FollowList() {
        // Only the counts are compared, not the content. If the second of five watches goes, the
        // view is told that row 4 went, and the repaint of rows 0 to 3 shows what moved up.
        const int rows = int(g_watches.size());
        if (rows > rows_) {
            beginInsertRows({}, rows_, rows - 1);
            rows_ = rows;
            endInsertRows();
        } else if (rows < rows_) {
            beginRemoveRows({}, rows, rows_ - 1);
            rows_ = rows;
            endRemoveRows();
        }
        if (rows > 0)
            dataChanged(index(0, Address), index(rows - 1, Notes));
    }

    // The view repaints a changed cell only if it is in sight.
    void Refresh() {
        for (int row = 0; row < rows_; ++row) {
            const uint32_t value = ReadWatchValue(g_watches[row]);
            if (std::exchange(g_watches[row].value, value) != value)
                dataChanged(index(row, Value), index(row, Value));
        }
    }

private:
    enum Column { Address, Value, Notes };

    int rows_ = int(g_watches.size());
};

// Letters are commands here, not the start of a row to look for.
class WatchList : public QTreeView {
    void keyboardSearch(const QString&) override {}
};

class RamWatchDialog : public QDialog {
public:
    RamWatchDialog() : QDialog(g_mainWindow) {
        setWindowTitle(" RAM Watch");
        setAttribute(Qt::WA_DeleteOnClose);
        setAcceptDrops(true);

        list_->setModel(model_);
        // A view does not own its model, so the dialog has to.
        model_->setParent(this);
        AddListColumns(*list_, {62, 64, 168});
        // The widest address and the widest value fit in whatever font the desktop has.
        for (int column = 0; const char* widest : {"DDDDDDDD", "-2147483648"}) {
            const int width = fontMetrics().horizontalAdvance(widest) + 10;
            list_->setColumnWidth(column, std::max(list_->columnWidth(column), width));
            ++column;
        }
        // Has to follow setModel, which creates the selection model.
        connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                [this] { UpdateWatchButtons(); });

        auto* bar = new QMenuBar;
        BuildFileMenu(*bar->addMenu("&File"));
        auto* layout = new QHBoxLayout(this);
        layout->setMenuBar(bar);
        layout->addWidget(list_);
        layout->addLayout(BuildWatchCommands(*bar->addMenu("&Watches")));
        // Must come after BuildWatchCommands, as remove_ is null until then. Nothing is selected
        // yet, so this disables the commands that need a row.
        UpdateWatchButtons();
        list_->setFocus();

        resize(490, 360);
        const QPoint saved(g_ramWatchX, g_ramWatchY);
        // No screen is found if the monitor that held the window is gone; the saved position would
        // then be out of sight.
        if (g_ramWatchSavePos && QGuiApplication::screenAt(saved))
            move(saved);
        else
            PlaceBesideMainWindow(*this);

        g_ramWatchWindow = this;
        g_watchListener = {[this] { model_->FollowList(); }, [this] { BringToFront(*this); }};
    }

    ~RamWatchDialog() override { Detach(); }

    void Refresh() { model_->Refresh(); }

private:
    // Runs as the dialog closes and again in the destructor, because Qt deletes a closed window
    // only later, from the event loop. By then a new dialog may be registered, and the test keeps
    // the old one from wiping out its entries.
    void Detach() {
        if (g_ramWatchWindow == this) {
            g_ramWatchWindow = nullptr;
            g_watchListener = {};
        }
    }

    // Escape and the close button both arrive here. Detaching now makes OpenRamWatch build a new
    // dialog instead of raising one that is about to be deleted.
    void done(int result) override {
        Detach();
        QDialog::done(result);
    }

    // x() and y() include the window frame, as move() in the constructor expects, so a reopened
    // window does not drift by its title bar.
    void moveEvent(QMoveEvent*) override {
        g_ramWatchX = x();
        g_ramWatchY = y();
    }

    void dragEnterEvent(QDragEnterEvent* event) override {
        if (event->mimeData()->hasUrls())
            event->acceptProposedAction();
    }

    // Takes the first file only. Its path is copied out now because the mime data does not outlive
    // the event.
    void dropEvent(QDropEvent* event) override {
        // Later, so that a question does not hold up the program that the file came from.
        const std::string path = event->mimeData()->urls().value(0).toLocalFile().toStdString();
        QMetaObject::invokeMethod(
            this, [path] { LoadWatchFile(path, true); }, Qt::QueuedConnection);
    }

    // The label spells the keys itself, after its TAB.
    QAction* AddItem(QMenu& menu, const QString& label, std::function<void()> command) {
        QAction* item = menu.addAction(label);
        // "Ctrl Shift S" becomes "Ctrl+Shift+S"; a label without a TAB gives an empty text and so
        // no shortcut.
        item->setShortcut(label.section('\t', 1).replace(' ', '+'));
        connect(item, &QAction::triggered, this, [this, command] {
            command();
            list_->setFocus();
        });
        return item;
    }

    // The item flips its check mark and the command flips the setting, so the two stay in step if
    // they start equal. The setting must outlive the item, which keeps a reference to it.
    void AddSwitch(QMenu& menu, const QString& label, bool& setting) {
        QAction* item = AddItem(menu, label, [&setting] { setting = !setting; });
        item->setCheckable(true);
        item->setChecked(setting);
    }

    void BuildFileMenu(QMenu& menu) {
        AddItem(menu, "&New list\tCtrl N", ClearWatches);
        AddItem(menu, "&Open...\tCtrl O", [] { ChooseAndLoadWatchFile(true); });
        AddItem(menu, "&Save\tCtrl S", SaveWatches);
        AddItem(menu, "Sa&ve As...\tCtrl Shift S", SaveWatchesAs);
        AddItem(menu, "&Append file...", [] { ChooseAndLoadWatchFile(false); });
        QMenu* recent = menu.addMenu("Recent");
        // Hooked to the File menu, not to the submenu: a disabled submenu cannot be opened, so it
        // would never get the chance to enable itself.
        connect(&menu, &QMenu::aboutToShow, this, [=, this] { RebuildRecentWatchMenu(*recent); });
        menu.addSeparator();
        AddSwitch(menu, "Auto-&load", g_ramWatchAutoLoad);
        AddSwitch(menu, "Save Window Position", g_ramWatchSavePos);
        menu.addSeparator();
        AddItem(menu, "&Close\tAlt F4", [this] { close(); });
    }

    void RebuildRecentWatchMenu(QMenu& menu) {
        menu.clear();
        menu.setEnabled(!g_recentWatchFiles[0].empty());
        for (size_t i = 0; i < g_recentWatchFiles.size(); ++i) {
            QString path = QString::fromStdString(g_recentWatchFiles[i]).right(kRecentPathLength);
            // The command keeps the index, so skipped empty entries do not shift the others. A
            // file "a&b" at index 0 reads "&1. a&&b": the single & makes the digit the access key,
            // the double one shows as a plain &.
            if (!path.isEmpty())
                menu.addAction(QString("&%1. ").arg(i + 1) + path.replace("&", "&&"),
                               [i] { OpenRecentWatchFile(i); });
        }
    }

    // Fills the menu, and gives the column of buttons that go with its items.
    QLayout* BuildWatchCommands(QMenu& menu) {
        QAction* add = AddItem(menu, "&New Watch\tN", [this] { AddEdited({}); });
        QAction* edit = AddItem(menu, "&Edit Watch\tE", [this] { Edit(); });
        remove_ = AddItem(menu, "&Remove Watch\tR", [this] { Remove(); });
        QAction* duplicate = AddItem(menu, "Duplicate Watch\tA", [this] { Duplicate(); });
        menu.addSeparator();
        QAction* up = AddItem(menu, "Move Up\tU", [this] { Move(-1); });
        QAction* down = AddItem(menu, "Move Down\tD", [this] { Move(+1); });
        needOneRow_ = {edit, duplicate, up, down};

        auto* separator = new QAction(this);
        connect(separator, &QAction::triggered, AddWatchSeparator);
        auto* cheat = new QAction(this);

        auto* column = new QVBoxLayout;
        // A button works through its action, so one enabled state rules button, menu item and
        // shortcut. The button hears only of changes, so an action has to be disabled after its
        // button is connected.
        const auto addButton = [&](QAbstractButton* button, QAction* action) {
            button->setFocusPolicy(Qt::NoFocus);
            connect(button, &QAbstractButton::clicked, action, &QAction::trigger);
            connect(action, &QAction::enabledChanged, button, &QWidget::setEnabled);
            column->addWidget(button);
        };
        for (const auto& [arrow, action] : {std::pair(Qt::UpArrow, up), {Qt::DownArrow, down}}) {
            auto* button = new QToolButton;
            button->setArrowType(arrow);
            button->setFixedSize(30, 30);
            addButton(button, action);
            column->setAlignment(button, Qt::AlignHCenter);
        }
        column->addSpacing(12);
        for (const auto& [label, action] : {std::pair<const char*, QAction*>{"Edit", edit},
                                            {"Remove", remove_},
                                            {"New", add},
                                            {"Duplicate", duplicate},
                                            {"Separator", separator},
                                            {"Add Cheat", cheat}}) {
            auto* button = new QPushButton(label);
            // Enter would otherwise press one of these buttons, as is usual in a dialog.
            button->setAutoDefault(false);
            addButton(button, action);
        }
        column->addStretch();
        cheat->setEnabled(false);
        return column;
    }

    std::vector<int> SelectedRows() const {
        std::vector<int> rows;
        for (const QModelIndex& index : list_->selectionModel()->selectedRows())
            rows.push_back(index.row());
        return rows;
    }

    // Edit, Duplicate and Move take the first selected row without a check. They rely on being
    // disabled here unless exactly one row is selected.
    void UpdateWatchButtons() {
        const size_t selected = SelectedRows().size();
        remove_->setEnabled(selected > 0);
        for (QAction* action : needOneRow_)
            action->setEnabled(selected == 1);
    }

    void AddEdited(const WatchEntry& candidate) {
        if (const auto watch = EditWatchDialog(this, candidate))
            AddWatch(*watch);
    }

    void Duplicate() {
        const WatchEntry& watch = g_watches[SelectedRows().front()];
        // Notes are not copied, so the dialog opens with that field of the entry empty.
        AddEdited({watch.address, watch.size, watch.type});
    }

    void Edit() {
        const int row = SelectedRows().front();
        if (const auto watch = EditWatchDialog(this, g_watches[row])) {
            ReplaceWatch(row, *watch);
            list_->setCurrentIndex(model_->index(model_->rowCount() - 1, 0));
        }
    }

    void Remove() {
        std::vector<int> rows = SelectedRows();
        // The selection comes unsorted. The highest row goes first so that the remaining numbers
        // stay right: with rows 1 and 3, removing 1 first would turn 3 into the old row 4.
        std::ranges::sort(rows, std::greater());
        for (const int row : rows)
            RemoveWatch(row);
        // The view drops rows from its end, so the old selection would now mark watches that moved
        // up, and a second Remove would take those.
        list_->clearSelection();
    }

    void Move(int by) {
        const int row = SelectedRows().front();
        // Past either end the index is invalid, so moving the first row up or the last one down
        // does nothing. Otherwise the selection follows the watch, and repeated presses carry it
        // on.
        if (const QModelIndex target = model_->index(row + by, 0); target.isValid()) {
            SwapWatches(row, target.row());
            list_->setCurrentIndex(target);
        }
    }

    WatchModel* model_ = new WatchModel;
    QTreeView* list_ = new WatchList;
    QAction* remove_ = nullptr;
    std::vector<QAction*> needOneRow_;
};

} // namespace

void OpenRamWatch() {
    // A new dialog enters itself in g_ramWatchWindow while it is constructed, so the refresh below
    // already reaches it.
    BringToFront(g_ramWatchWindow ? *g_ramWatchWindow : *new RamWatchDialog);
    RefreshWatchValues();
}

void RefreshWatchValues() {
    // The cast holds because the RamWatchDialog constructor fills the pointer; another kind of
    // widget stored there would break it.
    if (g_ramWatchWindow)
        static_cast<RamWatchDialog*>(g_ramWatchWindow)->Refresh();
}

void AutoLoadWatches() {
    if (g_ramWatchAutoLoad) {
        // The list comes first, so that a window built after it starts with the loaded rows
        // already counted.
        OpenRecentWatchFile(0);
        OpenRamWatch();
    }
}

bool PromptAndAddWatch(WatchEntry candidate, QWidget* owner) {
    if (!owner)
        owner = g_ramWatchWindow ? g_ramWatchWindow : g_mainWindow;
    // Cancelling gives no notes at all and ends in false; an empty text still counts as an answer.
    const auto notes = WatchNameDialog(owner);
    if (!notes)
        return false;
    candidate.notes = *notes;
    return AddWatch(std::move(candidate));
}

void AddListColumns(QTreeView& list, std::initializer_list<int> widths) {
    list.setRootIsDecorated(false);
    list.setUniformRowHeights(true);
    list.setAllColumnsShowFocus(true);
    list.setSelectionBehavior(QAbstractItemView::SelectRows);
    list.setSelectionMode(QAbstractItemView::ExtendedSelection);
    list.header()->setDefaultAlignment(Qt::AlignCenter);
    for (int column = 0; const int width : widths)
        list.setColumnWidth(column++, width);
}
