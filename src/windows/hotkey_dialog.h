#pragma once

class QWidget;

// Edits g_hotkeyTable, modally.
void OpenHotkeyConfigDialog(QWidget* parent);
