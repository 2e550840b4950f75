#include "windows/avi_dialog.h"

#include "frontend/avi.h"
#include "frontend/sound_driver.h"
#include "windows/dialogs.h"

#include <QComboBox>
#include <QInputDialog>

namespace {

// Wide enough for the window manager to show the dialog's whole title.
constexpr int kListWidth = 260;

AviCodec g_lastCodec = AviCodec::Uncompressed;

std::optional<AviCodec> ChooseCodec() {
    // In the order of AviCodec.
    const QStringList names{"Uncompressed", "FFV1 (lossless)", "Ut Video (lossless)",
                            "ZMBV (lossless)"};
    QInputDialog dialog(g_mainWindow);
    dialog.setWindowTitle("Video Compression");
    dialog.setLabelText("&Compressor:");
    dialog.setComboBoxItems(names);
    dialog.setComboBoxEditable(false);
    dialog.setTextValue(names[int(g_lastCodec)]);
    dialog.findChild<QComboBox*>()->setMinimumWidth(kListWidth); // the dialog fits itself to it
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return g_lastCodec = AviCodec(names.indexOf(dialog.textValue()));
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
