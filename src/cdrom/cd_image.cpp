/*
 * Works out from a file's name or footer which kind of disc image it is, and opens it. Opening
 * reads the sheet or image into a layout, and builds a reader straight from that layout. The same
 * layout and reader then go to OpenWithLibcdio, whose image is preferred if it gives one.
 */
#include "cdrom/cd_image.h"

#include "cdrom/cdio_image.h"
#include "kelmaron/files.h"
#include "kelmaron/paths.h"

namespace fs = std::filesystem;

namespace {

// A track file stands for the cue sheet of the same name.
std::string SheetFor(const std::string& path) {
    // "game.bin" becomes "game.cue", or else "game.CUE", if such a file exists. With neither, the
    // path comes back unchanged.
    if (EndsWithNoCase(path, ".bin"))
        for (const char* extension : {".cue", ".CUE"})
            if (FileExists(StripExtension(path) + extension))
                return StripExtension(path) + extension;
    return path;
}

std::optional<ImageKind> KindOf(const std::string& path) {
    if (EndsWithNoCase(path, ".cue"))
        return ImageKind::CueSheet;
    if (EndsWithNoCase(path, ".toc"))
        return ImageKind::TocFile;
    // The name is tested first, so the footer is looked for only when no extension has matched.
    if (EndsWithNoCase(path, ".nrg") || HasNrgFooter(path))
        return ImageKind::Nrg;
    return std::nullopt;
}

} // namespace

bool CdInterface_IsDiscImage(const std::string& path) {
    return KindOf(SheetFor(path)).has_value();
}

std::unique_ptr<CdImage> CdImage_Open(const std::string& path) {
    // Sectors are read for as long as the game runs, and scripts change the current folder.
    std::error_code ignored;
    const fs::path sheet = fs::absolute(SheetFor(path), ignored);
    const std::optional<ImageKind> kind = KindOf(sheet.string());
    if (!kind)
        throw BadImage("The file is no cue sheet, TOC file or NRG image.");

    const DiscLayout layout = kind == ImageKind::CueSheet  ? ReadCueSheet(sheet)
                              : kind == ImageKind::TocFile ? ReadTocFile(sheet)
                                                           : ReadNrgImage(sheet);
    auto image = OpenLaidOutImage(layout);
    // The reader must exist by now, because libcdio's image is checked against it; it is also what
    // remains when the result is null.
    auto throughLibcdio = OpenWithLibcdio(*kind, sheet, layout, *image);
    return std::move(throughLibcdio ? throughLibcdio : image);
}
