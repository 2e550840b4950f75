#include "windows/main_window.h"

#include "app/vorbel.h"
#include "frontend/config.h"
#include "windows/commands.h"
#include "windows/dialogs.h"
#include "windows/main_menu.h"
#include "windows/watch_files.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace {

std::string FirstLocalFile(const QMimeData& data) {
    return data.urls().value(0).toLocalFile().toStdString();
}

} // namespace

MainWindow::MainWindow() {
    g_mainWindow = this;
    setWindowTitle(QString::fromStdString(g_app.versionText));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAcceptDrops(true);
    setFocusPolicy(Qt::StrongFocus);

    // Tight enough for all the menus to fit over a picture at 1x. Without Alt navigation the bar
    // never keeps the keys once its menu has closed, as it would after a lone Alt or an Escape:
    // the frames run on meanwhile, and the game would go without its keys.
    menuBar_.setStyleSheet("QMenuBar { menubar-altkey-navigation: 0; }"
                           "QMenuBar::item { padding: 3px 2px; }"
                           "QMenuBar::item:selected { background: palette(highlight);"
                           " color: palette(highlighted-text); }");
    menuBar_.setAutoFillBackground(true);
    BuildMainMenu(menuBar_, *this);
    (new QVBoxLayout(this))->setMenuBar(&menuBar_);

    move(g_mainWindowX, g_mainWindowY);
    ScaleWindow();
}

MainWindow::~MainWindow() {
    g_mainWindow = nullptr;
}

void MainWindow::ScaleWindow() {
    if (isMaximized())
        showNormal();
    const ClientSize size = ScaledClientSize();
    menuBar_.ensurePolished();
    resize(size.width, size.height + menuBar_.heightForWidth(size.width));
}

void MainWindow::ShowPicture(const Picture& picture) {
    picture_ = QImage(reinterpret_cast<const uchar*>(picture.pixels.data()), picture.width,
                      picture.height, QImage::Format_RGB32);
    update(PictureArea());
}

QRect MainWindow::PictureArea() const {
    return rect().adjusted(0, menuBar_.height(), 0, 0);
}

void MainWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(menuBar_.geometry(), palette().window());
    if (picture_.isNull())
        painter.fillRect(PictureArea(), Qt::black);
    else
        painter.drawImage(PictureArea(), picture_); // unfiltered, so that pixels stay sharp
}

void MainWindow::moveEvent(QMoveEvent*) {
    g_mainWindowX = x();
    g_mainWindowY = y();
}

void MainWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::WindowStateChange && !isMinimized())
        g_app.maximized = isMaximized();
    QWidget::changeEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // The watch list is kept nowhere else, whether or not its window is open.
    if (!OfferToSaveWatches()) {
        event->ignore();
        return;
    }
    QCoreApplication::exit();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (!FirstLocalFile(*event->mimeData()).empty()) {
        event->setDropAction(Qt::CopyAction); // a "move" would have the source delete the file
        event->accept();
    }
}

void MainWindow::dropEvent(QDropEvent* event) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // Opening may show a dialog, which must not keep the program that the file came from waiting.
    QTimer::singleShot(0, this,
                       [path = FirstLocalFile(*event->mimeData())] { OpenDroppedFile(path); });
}
