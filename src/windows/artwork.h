#pragma once

#include <QIcon>
#include <QPixmap>

QIcon ProgramIcon();
QPixmap AboutPicture();
