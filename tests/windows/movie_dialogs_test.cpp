/*
 * Plays through the dialogs that start, record and convert movies and capture AVI files, each with
 * a scripted user. Choose and AnswerNextBox queue what that user does, and the call that opens the
 * dialog then runs it before returning. Outcomes are read from the files written, from
 * g_recentMovies and from shown, the messages gathered during the test.
 */
#include "windows/movie_dialogs.h"

#include "frontend/avi.h"
#include "frontend/recent_files.h"
#include "support/next_dialog.h"
#include "support/qt_application.h"
#include "support/running_game.h"
#include "windows/avi_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <gmock/gmock.h>

using testing::ElementsAre;

namespace {

using Action = std::function<void(QWidget& dialog)>;

void Press(QWidget& dialog, Qt::Key key) {
    QTest::keyClick(&dialog, key);
}

// In the next file chooser; an empty path cancels it.
void Choose(const std::string& path, Action then = {}) {
    // Copies the path and the follow-up, because Choose returns long before the chooser opens.
    InNextDialog([=](QWidget& chooser) {
        auto* name = chooser.findChild<QLineEdit*>("fileNameEdit");
        name->setText(QString::fromStdString(path));
        Press(*name, path.empty() ? Qt::Key_Escape : Qt::Key_Return);
        if (then)
            InNextDialog(then);
    });
}

void Browse(QWidget& dialog, const std::string& path) {
    Choose(path);
    dialog.findChild<QPushButton*>("browse")->click();
}

std::string Text(QWidget& dialog, const char* field) {
    // Read as a property, so that one helper serves both labels and line edits.
    return dialog.findChild<QWidget*>(field)->property("text").toString().toStdString();
}

struct MovieDialogs : testing::Test, RunningGame {
    MovieDialogs() { StartQt(); }
    ~MovieDialogs() override { g_recentMovies.Clear(); }
};

TEST_F(MovieDialogs, PlayShowsTheMoviesFiguresAndStartsIt) {
    // 3590 frames come out as exactly one minute, so the rate is a little under 60 a second; at 60
    // they would give 59.83 seconds.
    const MovieFile movie{.frames = std::vector<MovieFrame>(3590), .rerecordCount = 12};
    const std::string path = Write("run.mc2", movie.Write(MovieForm::Text, false));
    InNextDialog([&](QWidget& dialog) {
        const auto figures = [&] {
            return Text(dialog, "length") + " " + Text(dialog, "frames") + " " +
                   Text(dialog, "rerecords");
        };
        Browse(dialog, "");
        EXPECT_EQ(figures(), "00:00:00.00 0 1");
        Browse(dialog, path);
        EXPECT_EQ(figures(), "00:01:00.00 3590 12");
        // The click turns read-only off, which the "Read+Write" message confirms.
        dialog.findChild<QCheckBox*>("readOnly")->click();
        Press(dialog, Qt::Key_Return);
    });
    OpenPlayMovieDialog();
    EXPECT_THAT(shown, ElementsAre("Replay started Read+Write."));
    EXPECT_THAT(g_recentMovies.Paths(), ElementsAre(path));
}

TEST_F(MovieDialogs, RecordKeepsATypedNameAndAsksBeforeReplacingItsFile) {
    const std::string path = Write("run.mc2", "precious");
    InNextDialog([&](QWidget& dialog) {
        const auto acceptAndAnswer = [&](QMessageBox::StandardButton answer) {
            AnswerNextBox(answer);
            Press(dialog, Qt::Key_Return);
        };
        Press(dialog, Qt::Key_Return);
        EXPECT_TRUE(dialog.isVisible()) << "no file is named yet";

        QTest::keyClicks(dialog.findChild<QLineEdit*>("file"), QString::fromStdString(path));
        QTest::keyClicks(dialog.findChild<QLineEdit*>("author"), "Ann");
        Press(*dialog.findChild<QComboBox*>("players"), Qt::Key_Down);
        // A cancelled chooser must leave the typed name as it was.
        Browse(dialog, "");
        EXPECT_EQ(Text(dialog, "file"), path);

        // No returns to the dialog with the file untouched, so the same dialog can be accepted
        // again with Yes.
        acceptAndAnswer(QMessageBox::No);
        EXPECT_EQ(FileText(path), "precious");
        acceptAndAnswer(QMessageBox::Yes);
    });
    OpenRecordMovieDialog();
    EXPECT_THAT(FileText(path), testing::EndsWith("ports 2\r\nPCECD 0\r\ncomment author Ann\r\n"));
    EXPECT_THAT(g_recentMovies.Paths(), ElementsAre(path));
}

TEST_F(MovieDialogs, TheHotkeysChooserConvertsAnMcmAndAFailedConversionIsShown) {
    // Eight letters and 259 zero bytes are enough for a convertible movie, and the capitals in the
    // extension must not matter.
    Choose(Write("old.MCM", "KLRNMOVI" + std::string(259, 0)));
    PlayMovieFileDialog();
    EXPECT_EQ(g_moviePath, Path("old.mc2"));

    Choose(Write("bad.mcm", "junk"));
    ConvertMcmDialog(nullptr);
    EXPECT_THAT(shown, ElementsAre("Replay started Read-Only.", testing::HasSubstr("Not MCM")));
}

TEST_F(MovieDialogs, CaptureBeginsOnlyOnceACompressorIsChosen) {
    // The name has no extension; the capture adds .avi. Escape in the compressor dialog must leave
    // no file behind.
    Choose(Path("run"), [](QWidget& dialog) { Press(dialog, Qt::Key_Escape); });
    RecordAviDialog();
    EXPECT_FALSE(FileExists(Path("run.avi")));

    Choose(Path("run"), [](QWidget& dialog) {
        dialog.findChild<QComboBox*>()->setCurrentText("Ut Video (lossless)");
        Press(dialog, Qt::Key_Return);
    });
    RecordAviDialog();
    // Ends the capture, so that the file is complete before it is read.
    AviEnd();
    EXPECT_THAT(FileText(Path("run.avi")), testing::HasSubstr("ULRG"));
}

} // namespace
