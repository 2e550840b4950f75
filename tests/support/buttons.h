#pragma once

#include <QAbstractButton>
#include <QWidget>

#include <stdexcept>

// The button of a window that shows this text, "&" and all, as a user finds it.
inline QAbstractButton* Button(QWidget& window, const QString& text) {
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>())
        if (button->text() == text)
            return button;
    throw std::runtime_error("no button " + text.toStdString());
}
