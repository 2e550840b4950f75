#pragma once

class QWidget;

// Each is modal, and starts its movie when the user accepts.
void OpenPlayMovieDialog();
void OpenRecordMovieDialog();

// The hotkey's plain file chooser: plays a ".mc2", or converts and plays an ".mcm".
void PlayMovieFileDialog();

void ConvertMcmDialog(QWidget* owner);
