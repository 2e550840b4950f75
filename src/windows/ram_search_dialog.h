#pragma once

class QWidget;

// Null while it is closed.
inline QWidget* g_ramSearchWindow = nullptr;

// Opens the window, or brings it to the front.
void OpenRamSearch();
// After every frame: refreshes the values and runs Autosearch.
void RamSearchFrameUpdate();
