/*
 * Lets the user choose movies to play, record or convert, through two modal dialogs and two plain
 * file choosers. The dialogs gather a path and options, and start the movie from their accept
 * methods once they have closed; when the start succeeds, g_moviePath goes into the list of recent
 * movies. Each entry point holds a SoundPause until it returns, so the pause spans the chooser,
 * any message and the start itself.
 */
#include "windows/movie_dialogs.h"

#include "app/movie_engine.h"
#include "app/osd.h"
#include "app/vorbel.h"
#include "frontend/recent_files.h"
#include "frontend/sound_driver.h"
#include "kelmaron/paths.h"
#include "windows/dialogs.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

const FileFilter kMovieFiles{"Movie File (*.mc2)", "*.mc2"};
const FileFilter kAllFiles{"All files(*.*)", "*.*"};
constexpr int kPathFieldWidth = 300;

// Lives outside the dialog, which is destroyed after each use, so the last choice is offered again
// while the program runs.
bool g_playMovieReadOnly = true;

// Gives back the same pointer with its own type, so that a member can be created and named in its
// initializer. findChild looks widgets up by this name.
template <typename Widget>
Widget* Named(const char* name, Widget* widget) {
    widget->setObjectName(name);
    return widget;
}

// The row has no parent yet; the widgets become children of the dialog when its form takes the row
// in.
QLayout* PathRow(QLineEdit* path, QPushButton* browse) {
    path->setMinimumWidth(kPathFieldWidth);
    auto* row = new QHBoxLayout;
    row->addWidget(path);
    row->addWidget(browse);
    return row;
}

void AddOkCancel(QDialog* dialog, QFormLayout* form) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // QDialog::accept is virtual, so this reaches the accept of PlayMovieDialog or
    // RecordMovieDialog.
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    form->addRow(buttons);
    // Enter in a text field then means OK and not the browse button, which was added earlier.
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
}

class PlayMovieDialog : public QDialog {
public:
    PlayMovieDialog() : QDialog(g_mainWindow) {
        setWindowTitle("Play Movie");
        // The path comes from the chooser alone, so the field cannot drift from path_.
        file_->setReadOnly(true);
        auto* browse = Named("browse", new QPushButton("Browse..."));
        connect(browse, &QPushButton::clicked, this, &PlayMovieDialog::Browse);
        auto* readOnly = Named("readOnly", new QCheckBox("Open &Read-Only"));
        readOnly->setChecked(g_playMovieReadOnly);
        // Stored at once, so the choice is remembered even when the dialog is cancelled.
        connect(readOnly, &QCheckBox::toggled, [](bool on) { g_playMovieReadOnly = on; });

        auto* form = new QFormLayout(this);
        form->addRow("File:", PathRow(file_, browse));
        form->addRow("", readOnly);
        form->addRow("Length:", length_);
        form->addRow("Frames:", frames_);
        form->addRow("Rerecord Count:", rerecords_);
        form->addRow("ROM Used:", new QLabel);
        AddOkCancel(this, form);
        browse->setFocus();
    }

    void accept() override {
        // Hides the dialog before playback starts. The object itself lives on until exec has
        // returned, so path_ can still be read.
        QDialog::accept();
        if (StartMoviePlayback(path_, g_playMovieReadOnly))
            AddRecentMovie(g_moviePath);
    }

private:
    void Browse() {
        const FileRequest request{"Replay Movie from File", {kMovieFiles, kAllFiles}, "mc2"};
        // Cancelling the chooser drops an earlier choice: the path becomes empty and the counts
        // fall to 0.
        path_ = ChooseFileToOpen(this, request).value_or("");
        ShowMovieInfo();
    }

    void ShowMovieInfo() {
        MovieFile movie;
        // Throws away whatever was read before a failure, so the labels show 0 frames and 0
        // rerecords. The chosen path stays in the field.
        if (!path_.empty() && !LoadMovieFile(movie, path_))
            movie = {};
        file_->setText(QString::fromStdString(path_));
        length_->setText(QString::fromStdString(MovieLengthText(movie.frames.size())));
        frames_->setText(QString::number(movie.frames.size()));
        rerecords_->setText(QString::number(movie.rerecordCount));
    }

    std::string path_;
    QLineEdit* file_ = Named("file", new QLineEdit);
    QLabel* length_ = Named("length", new QLabel);
    QLabel* frames_ = Named("frames", new QLabel);
    QLabel* rerecords_ = Named("rerecords", new QLabel);
};

// Takes a path that is either typed or chosen, and asks before an existing file is replaced unless
// the chooser has asked already.
class RecordMovieDialog : public QDialog {
public:
    RecordMovieDialog() : QDialog(g_mainWindow) {
        setWindowTitle("Record movie");
        auto* browse = Named("browse", new QPushButton("..."));
        connect(browse, &QPushButton::clicked, this, &RecordMovieDialog::Browse);
        author_->setMaxLength(499);
        // The order matters: accept passes the index plus one, so the third entry, index 2,
        // records 3 players.
        players_->addItems({"1 Player", "2 Players", "3 Players", "4 Players", "5 Players"});

        // A movie always starts from an empty backup RAM.
        auto* fromSram = new QCheckBox("Start from SRAM");
        auto* sramFile = new QLineEdit;
        auto* sramBrowse = new QPushButton("...");
        for (QWidget* widget : std::initializer_list<QWidget*>{fromSram, sramFile, sramBrowse})
            widget->setEnabled(false);

        auto* form = new QFormLayout(this);
        form->addRow("File:", PathRow(file_, browse));
        form->addRow("Author:", author_);
        form->addRow("", players_);
        form->addRow(fromSram, PathRow(sramFile, sramBrowse));
        AddOkCancel(this, form);
    }

    void accept() override {
        const QString path = file_->text();
        // Returning without QDialog::accept keeps the dialog open, with its fields as they were.
        // This happens for an empty path and when the user declines to replace a file.
        if (path.isEmpty() || (path != confirmed_ && !MayReplace(path)))
            return;
        QDialog::accept();
        if (StartMovieRecording(path.toStdString(), author_->text().toStdString(),
                                players_->currentIndex() + 1))
            AddRecentMovie(g_moviePath);
    }

private:
    void Browse() {
        const FileRequest request{"Record a new movie", {kMovieFiles, kAllFiles}, "mc2"};
        if (const auto path = ChooseFileToSave(this, request)) {
            // Keeps the path exactly as the chooser gave it. For "run" the field gets "run.mc2",
            // which differs from confirmed_, so accept checks that longer name as well; the
            // chooser was only asked about "run".
            confirmed_ = QString::fromStdString(*path);
            file_->setText(confirmed_.contains('.') ? confirmed_ : confirmed_ + ".mc2");
        }
    }

    bool MayReplace(const QString& path) {
        const std::string question =
            GetFileBaseName(path.toStdString()) + " already exists.\nDo you want to replace it?";
        // A new file passes without a question. No and Cancel both count as a refusal.
        return !QFileInfo::exists(path) ||
               AskYesNoCancel(this, "Record a new movie", question) == Answer::Yes;
    }

    QString confirmed_; // the chooser has already asked about replacing this file
    QLineEdit* file_ = Named("file", new QLineEdit);
    QLineEdit* author_ = Named("author", new QLineEdit);
    QComboBox* players_ = Named("players", new QComboBox);
};

} // namespace

void OpenPlayMovieDialog() {
    const SoundPause pause;
    // The dialog is a temporary and accept runs inside exec, so both are over before the pause
    // ends.
    PlayMovieDialog().exec();
}

void OpenRecordMovieDialog() {
    const SoundPause pause;
    RecordMovieDialog().exec();
}

void PlayMovieFileDialog() {
    const SoundPause pause;
    // Unlike the dialog, this takes both kinds of movie and tells them apart by the ending alone,
    // in either case.
    const FileFilter bothKinds{"Movie File (*.mc2, *.mcm)", "*.mc2;*.mcm"};
    const auto path =
        ChooseFileToOpen(g_mainWindow, {"Play a movie", {bothKinds, kAllFiles}, "mc2"});
    if (!path)
        return;
    // Without a game an ".mc2" does nothing. Playback from here is read-only, whatever the
    // dialog's check box says.
    if (EndsWithNoCase(*path, ".mc2") && g_app.gameLoaded) {
        StartMoviePlayback(*path, true);
    } else if (EndsWithNoCase(*path, ".mcm")) {
        // Converts with or without a game, but the result is listed as recent only when a game is
        // loaded.
        if (const auto converted = ConvertMcmToMc2(*path, true); converted && g_app.gameLoaded)
            AddRecentMovie(*converted);
    }
}

void ConvertMcmDialog(QWidget* owner) {
    const SoundPause pause;
    const FileFilter mcmFiles{"Kelmaron Movie File (*.mcm)", "*.mcm"};
    const auto path =
        ChooseFileToOpen(owner, {"Select a movie to convert", {mcmFiles, kAllFiles}, "mcm"});
    // The second argument is false here, where PlayMovieFileDialog passes true for a movie that is
    // to be played.
    if (!path || !ConvertMcmToMc2(*path, false))
        return;
    // With a game running the hint goes on the picture, as two short lines; otherwise it needs a
    // message box.
    if (g_app.gameLoaded) {
        OSD_AddMessage("Check that directory");
        OSD_AddMessage("for an .mc2 file");
    } else {
        ShowMessageBox(owner, "Conversion", "Check that directory for an .mc2 file");
    }
}
