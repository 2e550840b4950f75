#pragma once

// Opens one more viewer, as a tool window.
void OpenMemoryViewer();
