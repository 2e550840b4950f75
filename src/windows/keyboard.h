#pragma once

class QWidget;

// Makes a window's keys and mouse buttons drive the pads and hotkeys for as long as it lives, and
// runs the key-repeat timer. Keys are let go when a menu opens or another window comes to the
// front.
void AttachKeyboard(QWidget& window);
