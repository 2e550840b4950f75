#pragma once

// The two modal dialogs that make a watch. Both give nothing when the user cancels.

#include "tools/ram_watch.h"

#include <optional>

class QWidget;

std::optional<std::string> WatchNameDialog(QWidget* owner);
std::optional<WatchEntry> EditWatchDialog(QWidget* owner, const WatchEntry& watch);
