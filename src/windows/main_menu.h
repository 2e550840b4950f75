/*
 * Declares the function that fills the main window's menu bar.
 */
#pragma once

class MainWindow;
class QMenuBar;

void BuildMainMenu(QMenuBar& bar, MainWindow& window);
