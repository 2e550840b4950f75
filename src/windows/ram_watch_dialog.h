#pragma once

// The RAM Watch window, and what others may ask of it.

#include "tools/ram_watch.h"

#include <initializer_list>

class QTreeView;
class QWidget;

// Null while it is closed.
inline QWidget* g_ramWatchWindow = nullptr;

// Opens the window, or brings it to the front.
void OpenRamWatch();
// After every frame: repaints the values that changed.
void RefreshWatchValues();
// When a game was opened: the most recent list and the window, if the user asked for that.
void AutoLoadWatches();

// Asks for the notes and adds the watch. With no owner it takes this window, or the main one.
bool PromptAndAddWatch(WatchEntry candidate, QWidget* owner);

// Sets a view up as a list of whole rows under centred headings. It must have its model.
void AddListColumns(QTreeView& list, std::initializer_list<int> widths);
