/*
 * Builds the main window's menu bar and ties its items to commands. BuildMainMenu() calls a
 * builder for each larger menu, and these go through AddItem(), AddCheckItem() and
 * AddRecentMenu(). Items keep no state of their own: just before a menu opens, its aboutToShow
 * signal asks the conditions again and sets what is enabled or ticked, and a Recent menu is
 * rebuilt whole.
 */
#include "windows/main_menu.h"

#include "app/movie_engine.h"
#include "app/vorbel.h"
#include "frontend/avi.h"
#include "frontend/config.h"
#include "frontend/game_opening.h"
#include "frontend/recent_files.h"
#include "frontend/sound_driver.h"
#include "windows/about_dialog.h"
#include "windows/avi_dialog.h"
#include "windows/bios_dialog.h"
#include "windows/commands.h"
#include "windows/dialogs.h"
#include "windows/hotkey_dialog.h"
#include "windows/input_dialog.h"
#include "windows/main_window.h"
#include "windows/memory_viewer.h"
#include "windows/movie_dialogs.h"
#include "windows/ram_search_dialog.h"
#include "windows/ram_watch_dialog.h"
#include "windows/script_window.h"

#include <QMenu>

#include <functional>

namespace {

using Command = std::function<void()>;
using Condition = std::function<bool()>;

constexpr int kRecentPathWidth = 500; // pixels

// An item's states are asked for each time its menu opens, so nothing else need keep them true.
QAction* AddItem(QMenu* menu, const QString& label, Command command, Condition enabled = {}) {
    QAction* item = menu->addAction(label, std::move(command));
    // The condition is copied into the lambda, since the parameter is gone by the time the menu
    // opens. With no condition the item stays enabled.
    if (enabled)
        QObject::connect(menu, &QMenu::aboutToShow, item, [=] { item->setEnabled(enabled()); });
    return item;
}

void AddCheckItem(QMenu* menu, const QString& label, Command command, Condition checked) {
    // Qt flips the tick itself on a click. The condition sets it again at the next opening, so a
    // command that changed nothing leaves no false tick behind.
    QAction* item = AddItem(menu, label, std::move(command));
    item->setCheckable(true);
    QObject::connect(menu, &QMenu::aboutToShow, item, [=] { item->setChecked(checked()); });
}

// The list is held by reference and must outlive the menu.
void AddRecentMenu(QMenu* parent, RecentFileMenu& list, void (*open)(const std::string&)) {
    QMenu* menu = parent->addMenu("Recent");
    QObject::connect(menu, &QMenu::aboutToShow, [menu, &list, open] {
        // Deletes the actions of the last opening, which the menu owns, along with their copies of
        // the paths.
        menu->clear();
        for (const std::string& path : list.Paths()) {
            // Cut to width before the ampersands are doubled, so that the measure fits what is
            // shown and no pair is split. The cut falls in the middle, which keeps the file name
            // at the end. "A & B" becomes "A && B", which the menu shows with a single ampersand;
            // left alone it would mark a mnemonic.
            QString label = menu->fontMetrics().elidedText(QString::fromStdString(path),
                                                           Qt::ElideMiddle, kRecentPathWidth);
            // The path is copied, as the list may change while the item exists.
            menu->addAction(label.replace("&", "&&"), [open, path] { open(path); });
        }
        if (list.Paths().empty())
            menu->addAction("None")->setEnabled(false);
        menu->addSeparator();
        menu->addAction("Clear", [&list] { list.Clear(); })->setEnabled(!list.Paths().empty());
        QAction* autoload = menu->addAction("Auto-load", [&list] { list.ToggleAutoload(); });
        autoload->setCheckable(true);
        // An empty list has nothing to load, whatever the flag says.
        autoload->setChecked(list.Autoload() && !list.Paths().empty());
    });
}

bool MovieActive() {
    return g_movieMode != MovieMode::Inactive;
}

// The opposite conditions keep Play and Record from being enabled together with Stop and Restart.
// With neither a game nor a movie, all four are grey.
bool CanStartMovie() {
    return g_app.gameLoaded && !MovieActive();
}

void BuildMovieMenu(QMenu* menu) {
    AddRecentMenu(menu, g_recentMovies, PlayRecentMovie);
    menu->addSeparator();
    AddItem(menu, "&Play Movie...", OpenPlayMovieDialog, CanStartMovie);
    AddItem(menu, "&Record Movie...", OpenRecordMovieDialog, CanStartMovie);
    AddItem(menu, "&Stop Movie", StopCurrentMovie, MovieActive);
    AddItem(menu, "R&estart Movie", RestartMovie, MovieActive);
}

void BuildFileMenu(QMenu* menu, MainWindow& window) {
    AddItem(menu, "&Open Rom...", OpenRomDialog);
    AddRecentMenu(menu, g_recentRoms, OpenRomFile);
    menu->addSeparator();
    BuildMovieMenu(menu->addMenu("Movie"));
    // The writer's pointer is the whole state: null enables this item, anything else the next one.
    AddItem(menu, "Record &AVI...", RecordAviDialog, [] { return !g_aviWriter; });
    AddItem(menu, "Stop AVI", AviEnd, [] { return g_aviWriter != nullptr; });
    menu->addSeparator();
    AddRecentMenu(menu, g_recentScripts, OpenScriptWindowForFile);
    AddItem(menu, "Lua...", OpenScriptWindow);
    menu->addSeparator();
    // Closes the window instead of quitting, so that leaving by the menu takes the same path as
    // the window's own close button.
    AddItem(menu, "E&xit", [&window] { window.close(); });
}

void BuildGameMenu(QMenu* menu) {
    AddItem(menu, "R&eset", ResetConsole);
    // The driver is looked up on each click and each opening, not when the menu is built.
    AddCheckItem(
        menu, "M&ute", [] { g_soundDriver->ToggleMute(); }, [] { return g_soundDriver->Muted(); });
}

void BuildViewMenu(QMenu* menu, MainWindow& window) {
    for (int scale = 1; scale <= 4; ++scale) {
        // scale is copied because the loop variable is gone when the item is clicked. The window
        // is held by reference and must outlive the menu.
        const auto choose = [&window, scale] {
            g_app.windowScale = scale;
            window.ScaleWindow();
        };
        // The four items act as one choice without a QActionGroup: each compares its own scale
        // with windowScale, so at 3 just "3x" is ticked, and at a value outside 1 to 4 none is.
        AddCheckItem(menu, QString("%1x").arg(scale), choose,
                     [scale] { return g_app.windowScale == scale; });
    }
    const auto flipAspect = [&window] {
        g_app.aspect43 = !g_app.aspect43;
        window.ScaleWindow();
    };
    AddCheckItem(menu, "4/3 Aspect Ratio", flipAspect, [] { return g_app.aspect43; });
    menu->addSeparator();
    // The captured reference is to the element of kHudSwitches, not to a copy in the loop, so it
    // holds for as long as the table does.
    for (const HudSwitch& item : kHudSwitches)
        AddCheckItem(
            menu, item.label, [&item] { ToggleHudSwitch(item); }, [&item] { return item.shown; });
}

void BuildConfigMenu(QMenu* menu) {
    // g_mainWindow is read on the click, so it need not be set yet while the menus are being
    // built.
    AddItem(menu, "&Hotkey Config...", [] { OpenHotkeyConfigDialog(g_mainWindow); });
    AddItem(menu, "&Input Config...", [] { OpenInputConfigDialog(g_mainWindow); });
    AddItem(menu, "&Bios...", BiosDialog);
}

void BuildToolsMenu(QMenu* menu) {
    AddItem(menu, "Ram Search...", OpenRamSearch);
    AddItem(menu, "Ram Watch...", OpenRamWatch);
    AddItem(menu, "View Memory", OpenMemoryViewer);
    AddItem(menu, "Convert MCM...", [] { ConvertMcmDialog(g_mainWindow); });
}

} // namespace

// The order of the calls is the order on the bar. Each call adds a full set of menus, so a bar
// should go through here once.
void BuildMainMenu(QMenuBar& bar, MainWindow& window) {
    BuildFileMenu(bar.addMenu("&File"), window);
    BuildGameMenu(bar.addMenu("&Game"));
    BuildViewMenu(bar.addMenu("&View"), window);
    BuildConfigMenu(bar.addMenu("&Config"));
    BuildToolsMenu(bar.addMenu("&Tools"));
    AddItem(bar.addMenu("&Help"), "&About", AboutDialog);
}
