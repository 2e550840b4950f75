#include "windows/artwork.h"

#include <QPainter>

namespace {

const QColor kNight(0x1B, 0x1F, 0x3B);
const QColor kDusk(0x4A, 0x2F, 0x7D);
const QColor kAmber(0xFF, 0xB0, 0x3B);
const QColor kPaper(0xF4, 0xF1, 0xE8);

// A game card whose label is a V of square pixels, on a grid of 16 by 16.
void PaintCard(QPainter& painter) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(kPaper);
    painter.drawRoundedRect(QRectF(1.5, 0, 13, 16), 1.5, 1.5);
    painter.fillRect(QRectF(2.5, 1, 11, 10), kDusk);
    for (int step = 0; step < 4; ++step) {
        const double y = 2 + 2 * step;
        painter.fillRect(QRectF(4 + step, y, 2, 2), kAmber);
        painter.fillRect(QRectF(10 - step, y, 2, 2), kAmber);
    }
    for (int contact = 0; contact < 5; ++contact)
        painter.fillRect(QRectF(3.5 + 2 * contact, 12.5, 1, 3.5), kNight);
}

} // namespace

QIcon ProgramIcon() {
    QIcon icon;
    for (int size : {16, 32, 64}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing, size > 16);
        painter.scale(size / 16.0, size / 16.0);
        PaintCard(painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

// The card and its fading copies: one frame after another.
QPixmap AboutPicture() {
    QPixmap pixmap(144, 120);
    pixmap.fill(kNight);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPixmap card = ProgramIcon().pixmap(64);
    for (int frame = 1; frame <= 4; ++frame) {
        painter.setOpacity(frame * frame / 16.0);
        painter.drawPixmap(QRect(20 * frame - 10, 53 - 10 * frame, 64, 64), card);
    }
    painter.end();
    return pixmap;
}
