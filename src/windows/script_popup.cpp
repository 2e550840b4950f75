/*
 * Puts up a message box for a script and blocks the caller in a local event loop until it is
 * answered, while the rest of the program keeps handling events. Small tables translate the
 * script's buttons and icon into Qt's, and the pressed button back into an answer.
 */
#include "windows/script_popup.h"

#include "windows/dialogs.h"
#include "windows/script_window.h"

#include <QEventLoop>
#include <QMessageBox>

namespace {

using Box = QMessageBox;

Box::StandardButtons ButtonsOf(PopupButtons buttons) {
    switch (buttons) {
    case PopupButtons::YesNo: return Box::Yes | Box::No;
    case PopupButtons::YesNoCancel: return Box::Yes | Box::No | Box::Cancel;
    case PopupButtons::OkCancel: return Box::Ok | Box::Cancel;
    case PopupButtons::AbortRetryIgnore: return Box::Abort | Box::Retry | Box::Ignore;
    default: return Box::Ok;
    }
}

Box::Icon IconOf(PopupIcon icon) {
    switch (icon) {
    case PopupIcon::Question: return Box::Question;
    case PopupIcon::Warning: return Box::Warning;
    case PopupIcon::Error: return Box::Critical;
    default: return Box::Information;
    }
}

// Whatever is not listed, a missing button included, counts as Ok.
PopupAnswer AnswerOf(Box::StandardButton button) {
    switch (button) {
    case Box::Cancel: return PopupAnswer::Cancel;
    case Box::Abort: return PopupAnswer::Abort;
    case Box::Retry: return PopupAnswer::Retry;
    case Box::Ignore: return PopupAnswer::Ignore;
    case Box::Yes: return PopupAnswer::Yes;
    case Box::No: return PopupAnswer::No;
    default: return PopupAnswer::Ok;
    }
}

} // namespace

PopupAnswer RunScriptPopup(QWidget& owner, const ScriptPopup& popup) {
    // Another script's box may be open already, and then holds the main window longer than ours.
    const bool holdsMainWindow = g_mainWindow && g_mainWindow->isEnabled();
    if (holdsMainWindow) {
        g_mainWindow->setEnabled(false);
        // Disabling the main window also disables its child windows. Script windows are among
        // these, but as windows of their own they can be enabled again.
        for (ScriptWindow* window : ScriptWindowHandles())
            window->setEnabled(true);
    }

    Box box(IconOf(popup.icon), QString::fromStdString(popup.title),
            QString::fromStdString(popup.text), ButtonsOf(popup.buttons), &owner);
    box.setTextFormat(Qt::PlainText);
    // A modal box would block the script windows, and with them the Stop button.
    box.setWindowModality(Qt::NonModal);
    QEventLoop loop;
    QObject::connect(&box, &QDialog::finished, &loop, &QEventLoop::quit);
    box.show();
    loop.exec();

    // Only the call that disabled the main window enables it again.
    if (holdsMainWindow)
        g_mainWindow->setEnabled(true);
    return AnswerOf(box.standardButton(box.clickedButton()));
}
