#pragma once

// What every window of the program shares: its owner, the file choosers and the message boxes.

#include <QWidget>

#include <optional>
#include <string>
#include <vector>

// Owns every other window. Null in tests that show a dialog alone.
extern QWidget* g_mainWindow;

struct FileFilter {
    std::string description; // shown as it stands: "Avi file (*.avi)"
    std::string patterns;    // separated by semicolons: "*.pce;*.sgx"
};

struct FileRequest {
    std::string title{};
    std::vector<FileFilter> filters{};
    std::string defaultExtension{}; // without the dot; added to a name typed without one
    std::string initialPath{};      // a file or folder to start at
    bool confirmOverwrite = true;   // when saving
};

// Both give nothing when the user cancels. Neither changes the current folder.
std::optional<std::string> ChooseFileToOpen(QWidget* owner, const FileRequest& request);
std::optional<std::string> ChooseFileToSave(QWidget* owner, const FileRequest& request);

enum class Answer { Yes, No, Cancel };

// Modal boxes. The text is never taken for markup.
void ShowMessageBox(QWidget* owner, const std::string& caption, const std::string& text);
Answer AskYesNoCancel(QWidget* owner, const std::string& caption, const std::string& text);

// Moves a window that has its size to the right of the main window, or to its left when only
// that side of the screen has room.
void PlaceBesideMainWindow(QWidget& window);

// Shows a window, restores it if it was minimized, and gives it the focus.
void BringToFront(QWidget& window);

// True while a menu, a modal dialog or a message box has the user's attention. No frame runs then.
bool IsModalOpen();
