#pragma once

#include "script/script_host.h"

#include <QWidget>

// Shows a script's message box and waits for the answer. The main window is disabled meanwhile,
// but not the script windows: a script that keeps asking must remain stoppable.
PopupAnswer RunScriptPopup(QWidget& owner, const ScriptPopup& popup);
