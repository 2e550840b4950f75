#include "windows/bios_dialog.h"

#include "kelmaron/ini_file.h"
#include "kelmaron/settings.h"
#include "windows/dialogs.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

void BiosDialog() {
    QDialog dialog(g_mainWindow);
    dialog.setWindowTitle("Bios Settings");

    auto* path = new QLineEdit(QString::fromStdString(ReadIniString("Main", "Bios", kBiosNotSet)));
    path->setMinimumWidth(340);

    auto* browse = new QToolButton;
    browse->setText("...");
    QObject::connect(browse, &QToolButton::clicked, [&] {
        const FileRequest request{.filters = {{"Any file(*.*)", "*.*"}}, .defaultExtension = "bin"};
        if (const auto chosen = ChooseFileToOpen(&dialog, request))
            path->setText(QString::fromStdString(*chosen));
    });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);

    auto* layout = new QGridLayout(&dialog);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(new QLabel("CD system card image:"), 0, 0, 1, 2);
    layout->addWidget(path, 1, 0);
    layout->addWidget(browse, 1, 1);
    layout->addWidget(buttons, 2, 0, 1, 2);

    if (dialog.exec() == QDialog::Accepted)
        WriteIniString("Main", "Bios", path->text().toStdString());
}
