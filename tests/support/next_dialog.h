#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <string>

// What the user does in the next modal dialog to open. It runs once the program waits on the
// dialog, so the call that opens it comes after this one.
inline void InNextDialog(std::function<void(QWidget&)> action) {
    QTimer::singleShot(0, [action = std::move(action)] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_TRUE(dialog);
        action(*dialog);
    });
}

// Answers the next message box, and keeps "title: text" of it in `said` if given.
inline void AnswerNextBox(QMessageBox::StandardButton answer, std::string* said = nullptr) {
    InNextDialog([=](QWidget& dialog) {
        auto* box = qobject_cast<QMessageBox*>(&dialog);
        ASSERT_TRUE(box);
        if (said)
            *said = (box->windowTitle() + ": " + box->text()).toStdString();
        box->button(answer)->click();
    });
}
