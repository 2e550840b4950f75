#pragma once

// Asks for a file and a compressor, then starts the capture. No file is touched before both are
// chosen.
void RecordAviDialog();
