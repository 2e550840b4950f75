#include "windows/dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QMessageBox>
#include <QScreen>
#include <QTreeView>

#include <algorithm>

QWidget* g_mainWindow = nullptr;

namespace {

// Room for the names, sizes and dates of the files in the chooser's list, which its own default
// cuts.
constexpr QSize kChooserSize{760, 460};

// The toolkit takes the patterns from the last parentheses, which the chooser is told to hide.
QString NameFilter(const FileFilter& filter) {
    QString patterns = QString::fromStdString(filter.patterns);
    patterns.replace("*.*", "*").replace(';', ' ');
    return QString::fromStdString(filter.description) + " (" + patterns + ")";
}

std::optional<std::string> ChooseFile(QWidget* owner, const FileRequest& request,
                                      QFileDialog::AcceptMode mode) {
    QStringList filters;
    for (const FileFilter& filter : request.filters)
        filters << NameFilter(filter);

    QFileDialog dialog(owner, QString::fromStdString(request.title),
                       QString::fromStdString(request.initialPath));
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(QString::fromStdString(request.defaultExtension));
    dialog.resize(dialog.sizeHint().expandedTo(kChooserSize));
    if (auto* list = dialog.findChild<QTreeView*>()) {
        QHeaderView& columns = *list->header();
        columns.setSectionResizeMode(QHeaderView::ResizeToContents);
        columns.setSectionResizeMode(0, QHeaderView::Stretch); // the name
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst().toStdString();
}

int RunMessageBox(QWidget* owner, QMessageBox::Icon icon, const std::string& caption,
                  const std::string& text, QMessageBox::StandardButtons buttons) {
    QMessageBox box(icon, QString::fromStdString(caption), QString::fromStdString(text), buttons,
                    owner);
    box.setTextFormat(Qt::PlainText);
    return box.exec();
}

} // namespace

std::optional<std::string> ChooseFileToOpen(QWidget* owner, const FileRequest& request) {
    return ChooseFile(owner, request, QFileDialog::AcceptOpen);
}

std::optional<std::string> ChooseFileToSave(QWidget* owner, const FileRequest& request) {
    return ChooseFile(owner, request, QFileDialog::AcceptSave);
}

void ShowMessageBox(QWidget* owner, const std::string& caption, const std::string& text) {
    RunMessageBox(owner, QMessageBox::NoIcon, caption, text, QMessageBox::Ok);
}

Answer AskYesNoCancel(QWidget* owner, const std::string& caption, const std::string& text) {
    switch (RunMessageBox(owner, QMessageBox::Question, caption, text,
                          QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    default: return Answer::Cancel;
    }
}

void PlaceBesideMainWindow(QWidget& window) {
    if (!g_mainWindow)
        return;
    const QRect main = g_mainWindow->frameGeometry();
    const QRect screen = g_mainWindow->screen()->availableGeometry();
    const int width = window.frameGeometry().width();

    int x = main.right() + 1;
    if (x + width > screen.right() + 1) {
        x = main.left() - width >= screen.left()
                ? main.left() - width
                : std::max(screen.left(), screen.right() + 1 - width);
    }
    window.move(x, main.top());
}

void BringToFront(QWidget& window) {
    window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    window.activateWindow();
}

bool IsModalOpen() {
    return QApplication::activePopupWidget() || QApplication::activeModalWidget();
}
