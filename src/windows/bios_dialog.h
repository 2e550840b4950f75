#pragma once

// Asks for the CD system card's image and, on OK, writes its path to the ini file.
void BiosDialog();
