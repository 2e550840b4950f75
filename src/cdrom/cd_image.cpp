#include "cdrom/cd_image.h"

#include "cdrom/disc_layout.h"
#include "kelmaron/files.h"
#include "kelmaron/paths.h"

namespace fs = std::filesystem;

namespace {

// A track file stands for the cue sheet of the same name.
std::string SheetFor(const std::string& path) {
    if (EndsWithNoCase(path, ".bin"))
        for (const char* extension : {".cue", ".CUE"})
            if (FileExists(StripExtension(path) + extension))
                return StripExtension(path) + extension;
    return path;
}

} // namespace

bool CdInterface_IsDiscImage(const std::string& path) {
    return EndsWithNoCase(SheetFor(path), ".cue") || EndsWithNoCase(path, ".toc") ||
           EndsWithNoCase(path, ".nrg") || HasNrgFooter(path);
}

std::unique_ptr<CdImage> CdImage_Open(const std::string& path) {
    // Sectors are read for as long as the game runs, and scripts change the current folder.
    std::error_code ignored;
    const std::string sheet = fs::absolute(SheetFor(path), ignored).string();
    if (EndsWithNoCase(sheet, ".cue"))
        return OpenLaidOutImage(ReadCueSheet(sheet));
    if (EndsWithNoCase(sheet, ".toc"))
        return OpenLaidOutImage(ReadTocFile(sheet));
    if (HasNrgFooter(sheet))
        return OpenLaidOutImage(ReadNrgImage(sheet));
    throw BadImage("The file is no cue sheet, TOC file or NRG image.");
}
