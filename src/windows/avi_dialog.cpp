#include "windows/avi_dialog.h"

#include "frontend/avi.h"
#include "frontend/sound_driver.h"
#include "windows/dialogs.h"

#include <QInputDialog>

namespace {

AviCodec g_lastCodec = AviCodec::Uncompressed;

std::optional<AviCodec> ChooseCodec() {
    // In the order of AviCodec.
    const QStringList names{"Uncompressed", "FFV1 (lossless)", "Ut Video (lossless)",
                            "ZMBV (lossless)"};
    bool accepted = false;
    const QString name =
        QInputDialog::getItem(g_mainWindow, "Video Compression", "&Compressor:", names,
                              int(g_lastCodec), false, &accepted);
    if (!accepted)
        return std::nullopt;
    return g_lastCodec = AviCodec(names.indexOf(name));
}

} // namespace

void RecordAviDialog() {
    const SoundPause pause;
    const FileRequest request{
        "Avi Thingy", {{"Avi file (*.avi)", "*.avi"}, {"All files(*.*)", "*.*"}}, "avi"};
    if (const auto path = ChooseFileToSave(g_mainWindow, request))
        if (const auto codec = ChooseCodec())
            AviBegin(*path, *codec);
}
