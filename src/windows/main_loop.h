#pragma once

// Handles events until the main window is closed, and runs and presents a frame whenever there are
// none. The sound driver's blocking write sets the pace. Gives the exit code.
int RunMainLoop();
