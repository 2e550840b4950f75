#pragma once

#include "cdrom/disc_layout.h"

enum class ImageKind { CueSheet, TocFile, Nrg };

// libcdio opens many images that it then misreads. This gives null unless it is known to read this
// layout right and its table of contents and a few of its sectors agree with `reference`.
std::unique_ptr<CdImage> OpenWithLibcdio(ImageKind kind, const std::filesystem::path& path,
                                         const DiscLayout& layout, CdImage& reference);
