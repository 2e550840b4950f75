/*
 * Shows the candidates of a RAM search in a table, with controls that change its settings, run it,
 * undo it and turn rows into watches. The candidates and settings belong to the global RamSearch
 * and outlast the window, which keeps only a row count, the checked operands and a record of the
 * rows last painted. A changed setting or input passes through ShowSettings, which checks the
 * operands again. Whatever may change the number of candidates has to end in ShowCandidates,
 * because the table goes by the model's own count. While the window is open, RamSearchFrameUpdate
 * refreshes the values and runs the autosearch.
 */
#include "windows/ram_search_dialog.h"

#include "kelmaron/format.h"
#include "tools/ram_search.h"
#include "windows/dialogs.h"
#include "windows/ram_watch_dialog.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

#include <algorithm>
#include <map>

namespace {

RamSearch& search = g_ramSearch;
// Kept outside the dialog, so that a reopened window still has its autosearch on.
bool g_searchAutosearch = false;
// Set when the user answers Ignore: from then on an empty list is reset without asking. Switching
// autosearch on or off clears it.
bool g_searchAutosearchIgnore = false;

// Reads each cell straight from the search when the table paints it, and stores nothing but the
// number of rows.
class CandidateModel : public QAbstractTableModel {
public:
    // Set by ShowSettings. While it is empty no row is marked and no search runs.
    std::optional<SearchOperands> operands; // nothing while they are invalid

    int rowCount(const QModelIndex& = {}) const override { return rows_; }
    int columnCount(const QModelIndex& = {}) const override { return 4; }

    QVariant headerData(int column, Qt::Orientation orientation, int role) const override {
        constexpr const char* kTitles[] = {"Address", "Value", "Previous", "Changes"};
        return orientation == Qt::Horizontal && role == Qt::DisplayRole ? kTitles[column]
                                                                        : QVariant();
    }

    QVariant data(const QModelIndex& index, int role) const override {
        // The search may already have fewer items than rows_ says, until Renumber is called, so
        // the live count is checked.
        if (!index.isValid() || index.row() >= search.ItemCount())
            return {};
        if (role == Qt::DisplayRole)
            return QString::fromStdString(Text(search.Item(index.row()), index.column()));
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        if (role == Qt::BackgroundRole && index.row() % 2)
            return QColor(248, 248, 255);
        // What the next search would remove.
        if (role == Qt::ForegroundRole && operands && !search.WouldSurvive(index.row(), *operands))
            return QColor(192, 64, 64);
        return {};
    }

    // The count may change only between these two calls, or the table would use stale rows. The
    // reset also clears the selection, which is why ChangeSettings puts it back.
    void Renumber() {
        beginResetModel();
        rows_ = search.ItemCount();
        endResetModel();
    }

private:
    static std::string Text(const SearchItem& item, int column) {
        switch (column) {
        case 0: return Format("%08X", item.address);
        case 1: return search.FormatValue(item.current);
        case 2: return search.FormatValue(item.previous);
        default: return std::to_string(item.changes);
        }
    }

    int rows_ = 0;
};

// Not modal, and destroyed on closing. While it is open, g_ramSearchWindow points to it.
class RamSearchDialog : public QDialog {
public:
    RamSearchDialog() : QDialog(g_mainWindow) {
        setAttribute(Qt::WA_DeleteOnClose);
        // Comes before the values are read again below. Candidates from an earlier opening are
        // kept; only an empty list starts over.
        search.KeepValuesAsPrevious();
        if (search.ItemCount() == 0)
            search.ResetAndForgetUndo();
        else
            search.RefreshValues();

        auto* grid = new QGridLayout(this);
        grid->setSizeConstraint(QLayout::SetFixedSize);
        // The three builders must run before ShowCandidates and ShowSettings, which use the
        // buttons and the edit boxes that they create.
        grid->addWidget(BuildList(), 0, 0);
        grid->addLayout(BuildButtons(), 0, 1);
        grid->addLayout(BuildChoices(), 1, 0, 1, 2);
        ShowCandidates();
        ShowSettings();
        // Cleared as soon as the dialog finishes, since the deletion itself comes later and a new
        // window may be opened before it.
        connect(this, &QDialog::finished, this, [] { g_ramSearchWindow = nullptr; });
    }
    ~RamSearchDialog() override {
        // The table is a child that QWidget's destructor deletes, after model_ is already gone, so
        // it must let go of the model here.
        list_->setModel(nullptr);
        // Covers destruction without a finished signal, as with the parent window. The comparison
        // spares a newer dialog's pointer.
        if (g_ramSearchWindow == this)
            g_ramSearchWindow = nullptr;
    }

    // One emulated frame's worth of work: read the values, search if autosearch is on, then
    // repaint as little as possible.
    void FrameUpdate() {
        // Taken before the refresh or search, to see below whether either has changed it.
        const bool keptPrevious = search.KeepsValuesAsPrevious();
        // An empty list is reset in place of a search, so the new candidates are first searched on
        // the next frame.
        if (g_searchAutosearch && search.ItemCount() == 0) {
            AskWhenOutOfResults();
            search.ResetAndForgetUndo();
        } else {
            search.RefreshValues();
            // There is no SaveUndo here, unlike in Search, or every frame would replace the state
            // that the user can return to.
            if (g_searchAutosearch && model_.operands)
                search.Run(*model_.operands);
        }
        // A search only removes candidates, so an equal count means that the rows are the same
        // ones.
        if (search.ItemCount() != model_.rowCount())
            ShowCandidates();
        UpdateUndoButton();
        // The previous values were taken over, or a search ran.
        if (search.KeepsValuesAsPrevious() != keptPrevious)
            list_->viewport()->update();
        else
            RepaintChangedRows();
    }

private:
    struct Choice {
        const char* text;
        // Both what is stored in the setting and the key of the edit box in edits_.
        char value;
        bool hasEdit = false;
    };

    QWidget* BuildList() {
        // Creates the selection model, so it has to come before the connection to selectionChanged
        // below.
        list_->setModel(&model_);
        list_->setSelectionBehavior(QAbstractItemView::SelectRows);
        list_->setShowGrid(false);
        list_->setTabKeyNavigation(false);
        list_->verticalHeader()->hide();
        // The style's own minimum height could otherwise overrule the tight rows set next.
        // RepaintChangedRows relies on all rows having this default height.
        list_->verticalHeader()->setMinimumSectionSize(1);
        list_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 2);
        list_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        list_->horizontalHeader()->setHighlightSections(false);
        list_->setMinimumSize(fontMetrics().horizontalAdvance('0') * 54, 250);
        connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                [this] { UpdateSearchButtons(); });
        return list_;
    }

    QLayout* BuildButtons() {
        auto* column = new QVBoxLayout;
        const auto add = [&](const char* text, std::function<void()> action) {
            auto* button = new QPushButton(text);
            // Keeps Enter for Search, even after another button was clicked.
            button->setAutoDefault(false);
            column->addWidget(button);
            connect(button, &QPushButton::clicked, this, action);
            return button;
        };
        add("&Search", [this] { Search(); })->setDefault(true);
        add("&Reset", [this] { Reset(); });
        add("&Clear Change\nCounts", [this] {
            search.ClearChangeCounts();
            list_->viewport()->update();
        });
        // The same button undoes and redoes; ShowCandidates then gives it the label for the next
        // press.
        undo_ = add("&Undo", [this] {
            search.UndoOrRedo();
            ShowCandidates();
        });
        undo_->setEnabled(false);
        column->addStretch();
        eliminate_ = add("&Eliminate", [this] { Eliminate(); });
        watch_ = add("&Watch", [this] { Watch(); });
        add("&Add Cheat", [] {})->setEnabled(false);
        return column;
    }

    // Ties a column of radio buttons to one setting. The click handlers keep the reference to it
    // long after this returns, so it must belong to something that outlives the dialog, as the
    // global search's settings do.
    QGroupBox* BuildGroup(const char* title, char& setting, std::initializer_list<Choice> choices) {
        auto* group = new QGroupBox(title);
        auto* grid = new QGridLayout(group);
        grid->setVerticalSpacing(2);
        int row = 0;
        for (const Choice& choice : choices) {
            auto* radio = new QRadioButton(choice.text);
            radio->setChecked(setting == choice.value);
            // A choice without a box spans to the right edge, so its text does not widen the first
            // column.
            grid->addWidget(radio, row, 0, 1, choice.hasEdit ? 1 : -1);
            QLineEdit* edit = nullptr;
            if (choice.hasEdit) {
                // All groups share this map, so a letter may have a box in one group only. The
                // sizes also use 'd' and the types 's', but without boxes.
                edit = edits_[choice.value] = new QLineEdit;
                edit->setFixedWidth(fontMetrics().horizontalAdvance('0') * 12);
                edit->setEnabled(radio->isChecked());
                grid->addWidget(edit, row, 1);
                // Also disables the box when another choice of the group is checked.
                connect(radio, &QRadioButton::toggled, edit, &QWidget::setEnabled);
                connect(edit, &QLineEdit::textChanged, this, [this] { ShowSettings(); });
            }
            if (choice.value == '%')
                grid->addWidget(new QLabel("Is"), row, 2);
            radio->installEventFilter(this);
            // The choice is captured by copy, since the list it comes from is gone by the time of
            // a click.
            connect(radio, &QRadioButton::clicked, this, [=, this, &setting] {
                // Comes before the focus moves, so the box is already enabled and the operands are
                // checked for the new choice.
                ChangeSettings([&] { setting = choice.value; });
                // Arrow keys must be able to travel on through the group. Of the operators,
                // only Modulo sends the focus on to its box.
                if (edit && choice.value != 'd' && !arrowKeyHeld_) {
                    edit->setFocus();
                    edit->selectAll();
                }
            });
            ++row;
        }
        return group;
    }

    QLayout* BuildChoices() {
        SearchSettings& settings = search.settings;
        auto* operators = BuildGroup("Comparison Operator", settings.op,
                                     {{"Less Than", '<'},
                                      {"Greater Than", '>'},
                                      {"Less Than or Equal To", 'l'},
                                      {"Greater Than or Equal To", 'm'},
                                      {"Equal To", '='},
                                      {"Not Equal To", '!'},
                                      {"Different By:", 'd', true},
                                      {"Modulo", '%', true}});
        auto* targets = BuildGroup("Compare To / By", settings.compareTo,
                                   {{"Previous Value", 'r'},
                                    {"Specific Value:", 's', true},
                                    {"Specific Address:", 'a', true},
                                    {"Number of Changes:", 'n', true}});
        auto* types = BuildGroup("Data Type / Display", settings.type,
                                 {{"Signed", 's'}, {"Unsigned", 'u'}, {"Hexadecimal", 'h'}});
        auto* sizes = BuildGroup("Data Size", settings.size,
                                 {{"1 byte", 'b'}, {"2 bytes", 'w'}, {"4 bytes", 'd'}});

        sizes->layout()->addWidget(misaligned_);
        // The box shows the opposite of the setting, here and in the handler.
        misaligned_->setChecked(!settings.alignedOnly);
        connect(misaligned_, &QCheckBox::clicked, this,
                [this](bool on) { ChangeSettings([on] { search.settings.alignedOnly = !on; }); });
        types->layout()->addWidget(autosearch_);
        // Set before the handler is connected, so that reopening the window does not start a
        // search.
        autosearch_->setChecked(g_searchAutosearch);
        connect(autosearch_, &QCheckBox::toggled, this, [this](bool on) {
            g_searchAutosearch = on;
            g_searchAutosearchIgnore = false;
            // When the inputs are invalid, Search unchecks the box again, which re-enters this
            // handler with false.
            if (on)
                Search();
        });

        auto* grid = new QGridLayout;
        grid->addWidget(operators, 0, 0, 2, 1);
        grid->addWidget(targets, 0, 1, 1, 2);
        grid->addWidget(types, 1, 1);
        grid->addWidget(sizes, 1, 2);
        return grid;
    }

    // Arrow keys check the radio buttons that they move to.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Qt numbers the four arrow keys in a row: Left, Up, Right, Down. The filter sees a
            // press before the button does, so the flag is set by the time the click handler runs.
            // The release may arrive at another radio button, which has this filter too.
            if (key >= Qt::Key_Left && key <= Qt::Key_Down)
                arrowKeyHeld_ = event->type() == QEvent::KeyPress;
        }
        return QDialog::eventFilter(watched, event);
    }

    // Empty for choices without a box, such as 'r' or '<'.
    std::string TextFor(char choice) const {
        const auto edit = edits_.find(choice);
        return edit == edits_.end() ? "" : edit->second->text().toStdString();
    }

    // Runs after a change of any setting or input text. The rows are repainted because the colour
    // of the doomed ones depends on the operands.
    void ShowSettings() {
        const SearchSettings& settings = search.settings;
        model_.operands =
            ValidateSearchInputs(settings, TextFor(settings.compareTo), TextFor(settings.op));
        // Single bytes have no alignment to ignore.
        misaligned_->setEnabled(settings.Width() > 1);
        list_->viewport()->update();
    }

    // Renumber goes first: the title uses the model's count, and the reset clears the selection
    // that decides which buttons are enabled.
    void ShowCandidates() {
        model_.Renumber();
        ShowTitle();
        UpdateSearchButtons();
        UpdateUndoButton();
    }

    // Eliminate passes its progress as the percentage; everything else leaves it at 0.
    void ShowTitle(int percent = 0) {
        setWindowTitle(
            QString::fromStdString(SearchTitle(model_.rowCount(), search.RegionCount(), percent)));
    }

    void UpdateSearchButtons() {
        const bool any = list_->selectionModel()->hasSelection();
        eliminate_->setEnabled(any);
        watch_->setEnabled(any && g_watches.size() < kMaxWatches);
    }

    void UpdateUndoButton() {
        using Undo = RamSearch::Undo;
        const Undo state = search.UndoState();
        // The label follows the direction even when the step is not possible, and the button is
        // then just disabled.
        undo_->setText(state == Undo::CanRedo || state == Undo::CannotRedo ? "Redo" : "Undo");
        undo_->setEnabled(state == Undo::CanUndo || state == Undo::CanRedo);
    }

    // A value changes only with its change count, and the previous values only after a search.
    void RepaintChangedRows() {
        // rowAt gives -1 when there are no rows.
        const int top = std::max(list_->rowAt(0), 0);
        const int height = list_->verticalHeader()->defaultSectionSize();
        // One more than the rows that fit, for a row cut off at the bottom: a viewport of 250 with
        // rows of 20 gives 12 + 1 = 13.
        shown_.resize(list_->viewport()->height() / height + 1);
        for (int i = 0; i < int(shown_.size()) && top + i < search.ItemCount(); ++i) {
            const SearchItem item = search.Item(top + i);
            // Entries belong to places on the screen, so the address is compared as well: after
            // scrolling, another address in the same place counts as a change even if both have
            // changed 3 times.
            const std::pair row{item.address, item.changes};
            if (std::exchange(shown_[i], row) != row)
                list_->viewport()->update(0, list_->rowViewportPosition(top + i), list_->width(),
                                          height);
        }
    }

    // The selection comes as ranges in no useful order, so the rows are sorted; SelectedAddresses
    // needs neighbours next to each other. Rows past the live count are left out.
    std::vector<int> SelectedRows() const {
        std::vector<int> rows;
        for (const QItemSelectionRange& range : list_->selectionModel()->selection())
            for (int row = range.top(); row <= range.bottom() && row < search.ItemCount(); ++row)
                rows.push_back(row);
        std::ranges::sort(rows);
        return rows;
    }

    // Runs of selected rows by address, as [first, end) with the step as each row's length. A
    // row at an odd address starts none when the rows become aligned ones.
    std::vector<std::pair<uint32_t, uint32_t>> SelectedAddresses(uint32_t newStep) const {
        const uint32_t step = search.settings.Step();
        std::vector<std::pair<uint32_t, uint32_t>> ranges;
        for (const int row : SelectedRows()) {
            const uint32_t address = search.Item(row).address;
            // Joins a row to the run that ends where it starts. With a step of 2, rows at 0x100,
            // 0x102 and 0x106 become [0x100, 0x104) and [0x106, 0x108).
            if (!ranges.empty() && ranges.back().second == address)
                ranges.back().second += step;
            else if (!(newStep > step && address % 2))
                ranges.emplace_back(address, address + step);
        }
        return ranges;
    }

    // When the rows are numbered anew, the selection and the top row stay at their addresses.
    void ChangeSettings(const std::function<void()>& change) {
        const SearchSettings old = search.settings;
        change();
        // Needed for every change, before the early return, as even one that keeps the numbering
        // can alter the operands or the display.
        ShowSettings();
        const uint32_t newStep = search.settings.Step();
        if (newStep == old.Step())
            return;

        // The rows are still numbered for the old settings.
        const SearchSettings wanted = std::exchange(search.settings, old);
        // Gathered as addresses, because row numbers mean something else once the step changes.
        // The old settings are back in place for these reads only.
        const auto ranges = SelectedAddresses(newStep);
        const uint32_t top =
            search.ItemCount() ? search.Item(std::max(list_->rowAt(0), 0)).address : 0;
        // From here on the rows have their new numbers. The counts are refreshed first, since
        // ShowCandidates takes the row count from them.
        search.settings = wanted;
        search.RefreshCounts();
        ShowCandidates();
        QItemSelection selection;
        for (const auto& [begin, end] : ranges) {
            // For a run [0x100, 0x104) and new rows at 0x100, 0x102 and 0x104, numbered 0 to 2,
            // first is 0 and last is 2 - 1 = 1. When no row lies in the run, last is below first
            // and nothing is selected.
            const int first = search.FirstItemAtOrAfter(begin);
            const int last = search.FirstItemAtOrAfter(end) - 1;
            if (first <= last)
                selection.select(model_.index(first, 0),
                                 model_.index(last, model_.columnCount() - 1));
        }
        list_->selectionModel()->select(selection, QItemSelectionModel::Select);
        // After the model's reset the table must lay out its rows at once, so that scrollTo works
        // with their new positions.
        list_->doItemsLayout();
        list_->scrollTo(model_.index(search.FirstItemAtOrAfter(top), 0),
                        QAbstractItemView::PositionAtTop);
        UpdateSearchButtons();
    }

    void Search() {
        if (!model_.operands) {
            QMessageBox::critical(this, "Error", "Invalid or out-of-bound entered value.");
            // Goes through the toggled handler, which also clears g_searchAutosearch.
            autosearch_->setChecked(false);
            return;
        }
        if (search.ItemCount() > 0) {
            // Saved before the run, so that Undo brings back the candidates it removes.
            search.SaveUndo();
            search.Run(*model_.operands);
            ShowCandidates();
        }
        // Not an else: the run above may have removed the last candidate. Reset leaves the saved
        // undo state alone, so the user can still go back to the list before this search.
        if (search.ItemCount() == 0) {
            QMessageBox::information(this, "Out of results.", "Resetting search.");
            search.Reset();
            ShowCandidates();
        }
    }

    void Reset() {
        const int before = search.ItemCount();
        search.SaveUndo();
        search.Reset();
        // The list was already complete, so an undo would have nothing to bring back.
        if (search.ItemCount() == before)
            search.DropUndo();
        ShowCandidates();
    }

    void Eliminate() {
        search.SaveUndo();
        // No percentage equals -1, so the first report always reaches the title. After that only a
        // changed number does, which avoids setting the same title again and again.
        int shown = -1;
        search.Eliminate(SelectedRows(), [&](int percent) {
            if (std::exchange(shown, percent) != percent)
                ShowTitle(percent);
        });
        ShowCandidates();
    }

    void Watch() {
        const std::vector<int> rows = SelectedRows();
        bool added = false;
        for (const int row : rows) {
            // Checked for each row, as the list may fill up partway through the selection.
            if (g_watches.size() >= kMaxWatches)
                break;
            const WatchEntry watch{search.Item(row).address, search.settings.size,
                                   search.settings.type};
            // A single row lets the user edit the watch first; several are added without a prompt
            // each.
            added |= rows.size() == 1 ? PromptAndAddWatch(watch, this) : AddWatch(watch);
        }
        if (added && !g_ramWatchWindow)
            OpenRamWatch();
        // Opening the watch window may have covered this one.
        BringToFront(*this);
    }

    // Asks only; FrameUpdate resets the search afterwards, whatever the answer was.
    void AskWhenOutOfResults() {
        if (g_searchAutosearchIgnore)
            return;
        const auto answer = QMessageBox::information(
            this, "Autosearch - out of results.",
            "Choosing Retry will reset the search once and continue autosearching.\n"
            "Choose Ignore will reset the search whenever necessary and continue autosearching.\n"
            "Choosing Abort will reset the search once and stop autosearching.",
            QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore, QMessageBox::Retry);
        if (answer == QMessageBox::Abort)
            autosearch_->setChecked(false);
        // Set after the box is unchecked, whose handler clears the flag too. Retry leaves it
        // false, so the question returns the next time the list is empty.
        g_searchAutosearchIgnore = answer == QMessageBox::Ignore;
    }

    CandidateModel model_;
    QTableView* list_ = new QTableView;
    QCheckBox* misaligned_ = new QCheckBox("Check Misaligned");
    QCheckBox* autosearch_ = new QCheckBox("Autosearch");
    QPushButton *undo_ = nullptr, *eliminate_ = nullptr, *watch_ = nullptr;
    std::map<char, QLineEdit*> edits_;                 // by the choice that each belongs to
    std::vector<std::pair<uint32_t, uint16_t>> shown_; // the visible rows a frame ago
    bool arrowKeyHeld_ = false;
};

} // namespace

// Keeps to one window: a second call only brings the open one to the front. The size is settled
// before the window is placed beside the main one.
void OpenRamSearch() {
    if (!g_ramSearchWindow) {
        g_ramSearchWindow = new RamSearchDialog;
        g_ramSearchWindow->adjustSize();
        PlaceBesideMainWindow(*g_ramSearchWindow);
    }
    BringToFront(*g_ramSearchWindow);
}

// Does nothing while the window is closed, so autosearch rests until it is opened again. The cast
// relies on g_ramSearchWindow holding nothing but a RamSearchDialog.
void RamSearchFrameUpdate() {
    if (g_ramSearchWindow)
        static_cast<RamSearchDialog*>(g_ramSearchWindow)->FrameUpdate();
}
