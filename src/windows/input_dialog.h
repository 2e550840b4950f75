#pragma once

class QWidget;

// Edits g_joypadMapping, modally.
void OpenInputConfigDialog(QWidget* parent);
