#pragma once

#include "frontend/key_names.h"

#include <QDialog>
#include <QLabel>

#include <functional>

// What the input and hotkey dialogs share.

// Shows a key, and takes the next one that is pressed while it has the focus, which then moves on.
// Tab, Enter and Escape are keys like any other here.
class KeyCapture : public QLabel {
public:
    void ShowKey(const std::string& name, KeyColor color);

    std::function<void(KeyCode key, uint16_t modifiers)> onCapture;

protected:
    KeyCapture();

    virtual bool WantsKey(const QKeyEvent&) const { return true; }
    virtual void OnKey(KeyCode key, uint16_t modifiers, bool down) = 0;
    void Capture(KeyCode key, uint16_t modifiers);
    bool event(QEvent* event) override;

private:
    void UpdateColors();

    KeyColor color_ = KeyColor::Free;
};

// Captures one key or joystick input. Alt and F10 are left to the dialog.
class PadKeyCapture : public KeyCapture {
public:
    PadKeyCapture();

protected:
    bool WantsKey(const QKeyEvent& event) const override;
    void OnKey(KeyCode key, uint16_t modifiers, bool down) override;
    void timerEvent(QTimerEvent*) override;
};

// Captures a key with its modifiers, or a modifier that is pressed and released alone.
class HotkeyCapture : public KeyCapture {
protected:
    void OnKey(KeyCode key, uint16_t modifiers, bool down) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    KeyCode loneModifier_ = Key::None;
};

// A dialog whose edits act at once. Accepted asks to save them and Rejected to undo them; closing
// the window does neither.
class KeyDialog : public QDialog {
public:
    static constexpr int Closed = 2;

protected:
    KeyDialog(QWidget* parent, const char* caption);

    // The bottom row: the help text, OK and Cancel.
    QLayout* MakeFooter(const char* help);
    void closeEvent(QCloseEvent*) override { done(Closed); }
};
