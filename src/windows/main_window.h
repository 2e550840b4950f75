#pragma once

#include "frontend/presenter.h"

#include <QImage>
#include <QMenuBar>
#include <QWidget>

// The menu bar and, under it, the picture. It is g_mainWindow while it lives, and closing it ends
// the event loop.
class MainWindow final : public QWidget {
public:
    MainWindow();
    ~MainWindow() override;

    // Sizes the window to the scale and aspect in g_app.
    void ScaleWindow();
    // An empty picture leaves the window black.
    void ShowPicture(const Picture& picture);

private:
    QRect PictureArea() const;

    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

    QMenuBar menuBar_;
    QImage picture_; // shares the presenter's pixels
};
