/*
 * Guards the watch list against being lost by accident, and tells the user when a file can't be
 * read or written. Whatever empties the list here puts the save question first, and goes no
 * further if the user cancels or the save fails. Saving goes to the known path, or asks for one
 * when there is none.
 */
#include "windows/watch_files.h"

#include "frontend/game_opening.h"
#include "kelmaron/files.h"
#include "kelmaron/messages.h"
#include "windows/dialogs.h"
#include "windows/ram_watch_dialog.h"

#include <QMessageBox>

namespace {

constexpr char kCannotOpen[] = "Error opening file.";

// Dialogs belong to the Ram Watch window while there is one, and otherwise to the main window.
QWidget* Owner() {
    return g_ramWatchWindow ? g_ramWatchWindow : g_mainWindow;
}

FileRequest WatchFileRequest(const std::string& title, const std::string& description) {
    return {.title = title,
            .filters = {{description, "*.wch"}, {"All Files", "*.*"}},
            .defaultExtension = "wch",
            .initialPath = GetRomName() + ".wch"};
}

bool WriteOrComplain(const std::string& path) {
    if (WriteWatchFile(path))
        return true;
    ShowMessageBox(Owner(), "ERROR", KLRN_TakeLastError());
    return false;
}

} // namespace

bool OfferToSaveWatches() {
    if (!g_watchesModified)
        return true;
    switch (AskYesNoCancel(Owner(), "Ram Watch", "Save Changes?")) {
    case Answer::Yes: return SaveWatches();
    case Answer::No: return true;
    case Answer::Cancel: return false;
    }
    // Reached only by an answer that is none of the three, which counts as a cancel.
    return false;
}

bool ClearWatches() {
    if (!OfferToSaveWatches())
        return false;
    DiscardWatches();
    return true;
}

bool SaveWatches() {
    // An unmodified list counts as saved, so no file dialog opens even when it has no path.
    if (!g_watchesModified)
        return true;
    return g_watchFilePath.empty() ? SaveWatchesAs() : WriteOrComplain(g_watchFilePath);
}

bool SaveWatchesAs() {
    const auto path = ChooseFileToSave(Owner(), WatchFileRequest("Save Watches", "Watchlist"));
    if (!path || !WriteOrComplain(*path))
        return false;
    AddRecentWatchFile(*path);
    return true;
}

bool LoadWatchFile(const std::string& path, bool clearFirst) {
    // The list is given up only for a file that is there, and the file is read after any save.
    if (clearFirst && FileExists(path) && !ClearWatches())
        return false;
    if (ReadWatchFile(path))
        return true;
    ShowMessageBox(Owner(), "ERROR", kCannotOpen);
    return false;
}

bool ChooseAndLoadWatchFile(bool clearFirst) {
    const auto path =
        ChooseFileToOpen(Owner(), WatchFileRequest("Load Watches", "ZELKs Watchlist"));
    return path && LoadWatchFile(*path, clearFirst);
}

bool OpenRecentWatchFile(size_t index) {
    // Taken first, since saving the old list may reorder the entries.
    const std::string path = g_recentWatchFiles.at(index);
    // The list is cleared before the file is tried, so it is gone even if the read below fails.
    if (!ClearWatches() || path.empty())
        return false;
    AddRecentWatchFile(path);
    if (ReadWatchFile(path))
        return true;
    if (QMessageBox::warning(Owner(), "ERROR", kCannotOpen,
                             QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok)
        DropFirstRecentWatchFile();
    return false;
}
