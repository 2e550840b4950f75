#include "windows/about_dialog.h"

#include "app/vorbel.h"
#include "windows/artwork.h"
#include "windows/dialogs.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>

void AboutDialog() {
    QDialog dialog(g_mainWindow);
    dialog.setWindowTitle("About");

    auto* picture = new QLabel;
    picture->setPixmap(AboutPicture());

    auto* name = new QLabel("Vorbel");
    QFont heading = name->font();
    heading.setPointSize(18);
    heading.setBold(true);
    name->setFont(heading);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);

    auto* layout = new QGridLayout(&dialog);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setHorizontalSpacing(16);
    layout->addWidget(picture, 0, 0, 4, 1);
    layout->addWidget(name, 0, 1);
    layout->addWidget(new QLabel("A PC Engine / Turbografx 16 emulator"), 1, 1);
    layout->addWidget(new QLabel("For Windows"), 2, 1);
    layout->addWidget(new QLabel(QString::fromStdString(g_app.versionText)), 3, 1);
    layout->addWidget(buttons, 4, 0, 1, 2);
    dialog.exec();
}
