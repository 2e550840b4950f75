/*
 * Builds two dialogs on the stack, runs them modally and turns their fields into a result once OK
 * is accepted. Both share the button row, the placement and the notes field. The edit dialog adds
 * two radio groups whose button ids are the type and size letters of a WatchEntry, so that the
 * checked id converts straight back.
 */
#include "windows/watch_prompts.h"

#include "windows/dialogs.h"

#include <QButtonGroup>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>

namespace {

constexpr int kEditWidth = 240;

// Adds OK and Cancel and shows the dialog at the main window's corner. `check` may refuse OK.
bool Run(
    QDialog& dialog, QFormLayout& form, std::function<bool()> check = [] { return true; }) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // OK comes here instead of going straight to accept(), so a refused check leaves the dialog
    // open with its input. The captured references hold because the buttons are only pressed
    // inside exec() below.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        if (check())
            dialog.accept();
    });
    // The layout sits on the dialog, so this makes the button box the dialog's child, to be
    // deleted with it.
    form.addRow(buttons);
    form.setSizeConstraint(QLayout::SetFixedSize);
    if (g_mainWindow)
        dialog.move(g_mainWindow->pos());
    return dialog.exec() == QDialog::Accepted;
}

// Notes from a file may be longer than can be typed, and are not cut short.
QLineEdit* NotesEdit(const std::string& notes) {
    auto* edit = new QLineEdit(QString::fromStdString(notes));
    // setMaxLength() also truncates the text already in the field, so the limit has to grow with
    // longer notes.
    edit->setMaxLength(std::max(kMaxTypedNotes, int(edit->text().size())));
    edit->setMinimumWidth(kEditWidth);
    return edit;
}

struct Choice {
    const char* label;
    char letter;
};

// Each button's id is its letter. None is checked if `chosen` is not among them.
QButtonGroup* AddChoices(QBoxLayout& row, const QString& title, char chosen,
                         std::initializer_list<Choice> choices) {
    auto* box = new QGroupBox(title);
    auto* column = new QVBoxLayout(box);
    auto* group = new QButtonGroup(box);
    for (const auto& [label, letter] : choices) {
        auto* button = new QRadioButton(label);
        button->setChecked(letter == chosen);
        group->addButton(button, letter);
        column->addWidget(button);
    }
    row.addWidget(box);
    return group;
}

} // namespace

std::optional<std::string> WatchNameDialog(QWidget* owner) {
    QDialog dialog(owner);
    dialog.setWindowTitle("Input Prompt");
    auto* form = new QFormLayout(&dialog);
    QLineEdit* notes = NotesEdit("");
    form->addRow("Notes:", notes);
    // Empty notes accepted with OK give an empty string, which callers can tell from a cancel.
    if (!Run(dialog, *form))
        return std::nullopt;
    return notes->text().toStdString();
}

std::optional<WatchEntry> EditWatchDialog(QWidget* owner, const WatchEntry& watch) {
    QDialog dialog(owner);
    dialog.setWindowTitle(" Edit Watch");
    auto* form = new QFormLayout(&dialog);
    // Eight digits with leading zeros: 0x1F00 shows as 00001F00.
    auto* address = new QLineEdit(QString::asprintf("%08X", watch.address));
    address->selectAll();
    QLineEdit* notes = NotesEdit(watch.notes);
    form->addRow("Address:", address);
    form->addRow("Notes:", notes);

    auto* row = new QHBoxLayout;
    form->addRow(row);
    const QButtonGroup* type =
        AddChoices(*row, "Data Type", watch.type,
                   {{"&Signed", 's'}, {"&Unsigned", 'u'}, {"&Hexadecimal", 'h'}});
    const QButtonGroup* size = AddChoices(*row, "Data Size", watch.size,
                                          {{"&1 byte", 'b'}, {"&2 bytes", 'w'}, {"&4 bytes", 'd'}});

    // The complaints add up: with neither group chosen the box reads "Error: Size must be
    // specified. Type must be specified." That happens when the given watch has letters that no
    // button stands for.
    const auto isComplete = [&] {
        std::string missing;
        if (!size->checkedButton())
            missing += " Size must be specified.";
        if (!type->checkedButton())
            missing += " Type must be specified.";
        if (!missing.empty())
            ShowMessageBox(&dialog, "ERROR", "Error:" + missing);
        return missing.empty();
    };
    if (!Run(dialog, *form, isComplete))
        return std::nullopt;
    // isComplete has held, so neither id can be the -1 of an empty group.
    return WatchEntry{ParseWatchAddress(address->text().toStdString()), char(size->checkedId()),
                      char(type->checkedId()), notes->text().toStdString()};
}
