/*
 * Drives the import dialog through its own controls in a started program and checks what it shows,
 * which errors reach the notifier and what lands on the canvas. The fixture constructor fills the
 * work folder and then starts the program. Each test opens the dialog and acts on it; once a step
 * has hidden the dialog, the test waits until the main window is active before it looks at the
 * results. Messages and beeps add up in the notifier, so a test with several runs either expects
 * the sum or clears them between runs.
 */
#include "programfixture.h"

#include "drawing/canvas.h"
#include "import/clearcanvas.h"
#include "import/modulevariables.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace kortiva::testing {
namespace {

class ImportDialogTest : public ProgramFixture {
protected:
    ImportDialogTest() {
        // The two files place their tiles differently, B.TXT at 0,0 and a.txt at column 2, row 1,
        // so the canvas tells which one was read.
        WriteWorkFile("B.TXT", "0,0,MMMMMM\n");
        WriteWorkFile("a.txt", "2,1,MF-MF-\n");
        WriteWorkFile("notes.dat", "");
        // A directory whose name matches *.TXT: a list that looked at names alone would show it.
        QDir(WorkPath()).mkdir("sub.TXT");
        QDir(WorkPath()).mkdir("other");
        Start();
    }

    // Reads the rows from top to bottom, so comparing the result also checks the order shown.
    QStringList ListedFiles() {
        QStringList names;
        for (int row = 0; row < Dialog().File1->count(); ++row)
            names.append(Dialog().File1->item(row)->text());
        return names;
    }
};

TEST_F(ImportDialogTest, StartsAtTheCurrentDirectoryWithItsPileFiles) {
    OpenDialog();
    EXPECT_EQ(Dialog().Label4->text(), WorkPath());
    EXPECT_EQ(Dialog().Dir1->Path(), WorkPath());
    EXPECT_EQ(Dialog().File1->Path(), WorkPath());
    // By character code B.TXT would come before a.txt; only a sort that ignores case gives this
    // order.
    EXPECT_EQ(ListedFiles(), (QStringList{"a.txt", "B.TXT"}))
        << "regular files only, matched regardless of case, sorted";
    EXPECT_EQ(Dialog().Text1->text(), "*.TXT");
    // Only the beginning is compared, because the mount that holds the work folder depends on the
    // machine.
    EXPECT_TRUE(WorkPath().startsWith(Dialog().Drive1->Drive()));
}

// The drive list has the focus first; Tab goes on to File1, Dir1, Command1, Command2, Text1.
TEST_F(ImportDialogTest, TabWalksTheControlsInOrder) {
    Import& dialog = Dialog();
    OpenDialog();
    // Each pass checks the focus and then presses Tab. Drive1 stands at both ends, so the seventh
    // check proves that the sixth Tab wraps round to the start.
    const std::vector<QWidget*> order{dialog.Drive1,   dialog.File1, dialog.Dir1,  dialog.Command1,
                                      dialog.Command2, dialog.Text1, dialog.Drive1};
    for (QWidget* expected : order) {
        EXPECT_EQ(QApplication::focusWidget(), expected);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
}

TEST_F(ImportDialogTest, OpeningADirectoryUpdatesPathAndFilesButNotTheName) {
    OpenDialog();
    // Differs from the "*.TXT" that the box starts with, so a reset to the pattern would show.
    Dialog().Text1->setText("kept.TXT");
    // Created while the dialog is open, so the file list has to read the folder when it is
    // entered.
    WriteWorkFile("other/C.TXT", "");
    const auto items = Dialog().Dir1->findItems("other", Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1);
    Dialog().Dir1->setCurrentItem(items[0]);
    QTest::keyClick(Dialog().Dir1, Qt::Key_Return);

    EXPECT_TRUE(Dialog().Window().isVisible()) << "Enter in the directory list is no OK";
    EXPECT_EQ(Dialog().Dir1->Path(), WorkFile("other"));
    EXPECT_EQ(Dialog().Label4->text(), WorkFile("other"));
    EXPECT_EQ(ListedFiles(), QStringList{"C.TXT"});
    EXPECT_EQ(Dialog().Text1->text(), "kept.TXT");
}

TEST_F(ImportDialogTest, ClickOnAFileCopiesItsBareName) {
    OpenDialog();
    ClickFile("B.TXT");
    EXPECT_EQ(Dialog().Text1->text(), "B.TXT");
    // A press on the file already selected copies it again.
    Dialog().Text1->setText("edited");
    ClickFile("B.TXT");
    EXPECT_EQ(Dialog().Text1->text(), "B.TXT");
}

// An entry for a path that does not exist reaches the error without a real drive that is not
// ready. The drive box keeps the refused entry, while the directory, the label, the file list and
// the name stay as they were.
TEST_F(ImportDialogTest, DriveThatCannotBeEnteredGivesOneBeepAndOneError) {
    OpenDialog();
    Dialog().Text1->setText("name.TXT");
    const QString directory = Dialog().Dir1->Path();
    Dialog().Drive1->addItem("/no-such-mount", "/no-such-mount");
    Dialog().Drive1->setCurrentIndex(Dialog().Drive1->count() - 1);

    EXPECT_EQ(notifier.beeps, 1);
    ASSERT_EQ(notifier.messages.size(), 1u);
    EXPECT_EQ(notifier.messages[0].text, "ERROR");
    EXPECT_EQ(notifier.messages[0].buttonsAndIcon, platform::kMsgBoxStop);
    EXPECT_EQ(Dialog().Drive1->Drive(), "/no-such-mount");
    EXPECT_EQ(Dialog().Dir1->Path(), directory);
    EXPECT_EQ(Dialog().Label4->text(), directory);
    EXPECT_EQ(Dialog().File1->Path(), directory);
    EXPECT_EQ(Dialog().Text1->text(), "name.TXT");
}

TEST_F(ImportDialogTest, ErrorBoxIsOwnedByTheDialog) {
    OpenDialog();
    Dialog().Drive1->addItem("/no-such-mount", "/no-such-mount");
    Dialog().Drive1->setFocus();
    // The real box, owned by the window it stands over, to which window managers give the focus
    // back when it closes: the main window, were it to get the focus, would hide the dialog.
    program.SetNotifier(nullptr);
    const QWindow* owner = nullptr;
    // The key press further down does not return while the modal box is open, so this check is
    // queued beforehand and runs inside the box's event loop. It notes the owner and closes the
    // box with Return; without that the test would hang.
    QTimer::singleShot(0, [&owner] {
        QWidget* box = QApplication::activeModalWidget();
        // A failure here leaves only the lambda. The owner then stays null, and the comparison
        // after the key press fails as well.
        ASSERT_NE(box, nullptr);
        owner = box->windowHandle()->transientParent();
        QTest::keyClick(box, Qt::Key_Return);
    });
    // End jumps to the last entry of the drive box, which is the one just added.
    QTest::keyClick(Dialog().Drive1, Qt::Key_End);
    // Handles pending focus events first, so that a dialog hidden late would still be noticed.
    Settle();

    EXPECT_EQ(owner, Dialog().Window().windowHandle());
    EXPECT_TRUE(Dialog().Window().isVisible());
    EXPECT_EQ(Dialog().Drive1->Drive(), "/no-such-mount");
}

TEST_F(ImportDialogTest, ChoosingAReadyDriveMovesTheListsQuietly) {
    OpenDialog();
    // A plain directory takes the part of a ready drive; choosing its entry has to move Dir1,
    // Label4 and File1 together.
    Dialog().Drive1->addItem(WorkFile("other"), WorkFile("other"));
    Dialog().Drive1->setCurrentIndex(Dialog().Drive1->count() - 1);
    EXPECT_EQ(Dialog().Dir1->Path(), WorkFile("other"));
    EXPECT_EQ(Dialog().Label4->text(), WorkFile("other"));
    EXPECT_EQ(Dialog().File1->Path(), WorkFile("other"));
    EXPECT_EQ(notifier.beeps, 0);
    EXPECT_TRUE(notifier.messages.empty());
}

TEST_F(ImportDialogTest, AnnullaHidesAndKeepsEverything) {
    OpenDialog();
    Dialog().Dir1->SetPath(WorkFile("other"));
    Dialog().Text1->setText("name.TXT");
    // Moves away from the centre, so a dialog that was centred again on reopening would be told
    // from one that kept its place.
    Dialog().Window().move(Dialog().Window().pos() + QPoint(37, 23));
    // Read back instead of computed, because a window manager may put the window elsewhere than
    // asked.
    const QPoint moved = Dialog().Window().pos();
    // The canvas starts with the help picture. Once it is white, anything that the button draws
    // shows up.
    Module1::ClearCanvas();

    Dialog().Command2->click();
    WaitUntilActive(Main().MainWindow());
    EXPECT_FALSE(Dialog().Window().isVisible());
    EXPECT_TRUE(IsWhite(Canvas())) << "the canvas stays as it was";

    OpenDialog();
    EXPECT_EQ(Dialog().Dir1->Path(), WorkFile("other"));
    EXPECT_EQ(Dialog().Label4->text(), WorkFile("other"));
    EXPECT_EQ(Dialog().Text1->text(), "name.TXT");
    EXPECT_EQ(Dialog().Window().pos(), moved);
}

// Where Command2 keeps the path, the name and the position, the close box drops all three. The
// checks call Dialog() again after reopening and hold no reference to the discarded one.
TEST_F(ImportDialogTest, CloseBoxDiscardsTheDialogAndOpenGivesAFreshOne) {
    OpenDialog();
    const QPoint centred = Dialog().Window().pos();
    Dialog().Dir1->SetPath(WorkFile("other"));
    Dialog().Text1->setText("name.TXT");
    Dialog().Window().move(centred + QPoint(50, 50));

    Dialog().Window().close();
    WaitUntilActive(Main().MainWindow());
    OpenDialog();
    EXPECT_TRUE(Dialog().Window().isVisible());
    EXPECT_EQ(Dialog().Window().pos(), centred);
    EXPECT_EQ(Dialog().Dir1->Path(), WorkPath());
    EXPECT_EQ(Dialog().Label4->text(), WorkPath());
    EXPECT_EQ(Dialog().Text1->text(), "*.TXT");
    EXPECT_TRUE(Dialog().PileFilePath.isEmpty());
}

TEST_F(ImportDialogTest, EscDoesNothingAndEnterPressesOk) {
    OpenDialog();
    QTest::keyClick(&Dialog().Window(), Qt::Key_Escape);
    // An Esc that hid the dialog through a queued event would take effect here, before the check.
    Settle();
    EXPECT_TRUE(Dialog().Window().isVisible());

    // Enter with "*.TXT" still in the name box: the run fails.
    QTest::keyClick(Dialog().Drive1, Qt::Key_Return);
    WaitUntilActive(Main().MainWindow());
    EXPECT_FALSE(Dialog().Window().isVisible());
    EXPECT_TRUE(IsWhite(Canvas()));
    EXPECT_EQ(notifier.beeps, 1);
    ASSERT_EQ(notifier.messages.size(), 1u);
    EXPECT_EQ(notifier.messages[0].text, "INPUT FILE ERROR");
    EXPECT_EQ(notifier.messages[0].buttonsAndIcon, platform::kMsgBoxOkOnly);
    EXPECT_EQ(notifier.messages[0].caption, "Kortiva");
    // The path is the directory, a slash and the text of the name box as it stands; a pattern is
    // joined like any other name.
    EXPECT_EQ(Dialog().PileFilePath, WorkPath() + "/*.TXT");

    OpenDialog();
    EXPECT_EQ(Dialog().Dir1->Path(), WorkPath());
    EXPECT_EQ(Dialog().Text1->text(), "*.TXT");
}

TEST_F(ImportDialogTest, DoubleClickOnAFileImportsIt) {
    OpenDialog();
    ClickFile("a.txt", true);
    WaitUntilActive(Main().MainWindow());

    EXPECT_EQ(Dialog().Text1->text(), "a.txt");
    EXPECT_FALSE(Dialog().Window().isVisible());
    EXPECT_TRUE(notifier.messages.empty());
    // The file holds the single record 2,1, so both variables still have the column and row of
    // that tile after the run.
    EXPECT_EQ(Module1::TileCol, 2);
    EXPECT_EQ(Module1::TileRow, 1);
    EXPECT_FALSE(IsWhite(Canvas()));
    // The tile centred at (84, 80): its upper-left edge starts at the top vertex (84, 60).
    EXPECT_EQ(Canvas().pixel(84, 60), qRgb(0, 0, 0));
}

TEST_F(ImportDialogTest, ImportOfSomethingThatIsNoFileFailsAtOnce) {
    // A pipe without a writer: a plain open for reading would wait for one, and the test would
    // hang instead of fail.
    ASSERT_EQ(mkfifo(WorkFile("PIPE.TXT").toLocal8Bit().constData(), 0600), 0);
    // A pipe, a directory and a name that does not exist. Each run has to hide the dialog and
    // report once, which makes three beeps and three messages after the loop.
    for (const QString& name : {QString("PIPE.TXT"), QString("sub.TXT"), QString("missing.TXT")}) {
        OpenDialog();
        Dialog().Text1->setText(name);
        Dialog().Command1->click();
        WaitUntilActive(Main().MainWindow());
        EXPECT_FALSE(Dialog().Window().isVisible()) << name.toStdString();
    }
    EXPECT_EQ(notifier.beeps, 3);
    EXPECT_EQ(notifier.messages.size(), 3u);
}

TEST_F(ImportDialogTest, OpenBringsBackADialogTheWindowManagerMinimisedOrMaximised) {
    // Some window managers offer these buttons although the dialog asks for a close box only.
    for (const Qt::WindowState state : {Qt::WindowMinimized, Qt::WindowMaximized}) {
        OpenDialog();
        Dialog().Window().setWindowState(state);
        // Activating the main window hides the dialog in its minimised or maximised state, and the
        // next opening has to undo that state.
        Main().MainWindow().activateWindow();
        WaitUntilActive(Main().MainWindow());
        ASSERT_FALSE(Dialog().Window().isVisible());

        OpenDialog();
        EXPECT_TRUE(Dialog().Window().isVisible()) << state;
        EXPECT_EQ(Dialog().Window().windowState(), Qt::WindowNoState) << state;
        EXPECT_TRUE(Dialog().Window().isActiveWindow()) << state;
    }
}

TEST_F(ImportDialogTest, FirstArrowInTheFileListSelectsTheFirstOrLastFile) {
    // One folder content and one key, pressed twice; the name box has to show selected after the
    // first press and afterSecondPress after the second. With a.txt, B.TXT and c.TXT, Up gives
    // c.TXT and then B.TXT. With a single file both presses give that file.
    struct Case {
        QStringList files;
        Qt::Key key;
        QString selected;
        QString afterSecondPress;
    };
    const std::vector<Case> cases{
        {{"a.txt", "B.TXT", "c.TXT"}, Qt::Key_Down, "a.txt", "B.TXT"},
        {{"a.txt", "B.TXT", "c.TXT"}, Qt::Key_Up, "c.TXT", "B.TXT"},
        {{"ONLY.TXT"}, Qt::Key_Down, "ONLY.TXT", "ONLY.TXT"},
        {{"ONLY.TXT"}, Qt::Key_Up, "ONLY.TXT", "ONLY.TXT"},
    };
    OpenDialog();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& test = cases[i];
        // A folder for each case, such as arrows0 for the first, keeps the files of one case out
        // of the list of the next.
        const QString folder = WorkFile(QString("arrows%1").arg(i));
        QDir().mkdir(folder);
        for (const QString& name : test.files)
            WriteFile(folder + "/" + name, "");
        Dialog().Dir1->SetPath(folder);
        // The last two cases expect the same name, so without this reset a key press that did
        // nothing could pass on the text left by the case before.
        Dialog().Text1->setText("*.TXT");

        // Tabbing in makes the first file current without selecting it.
        Dialog().Drive1->setFocus();
        QTest::keyClick(Dialog().Drive1, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), Dialog().File1);
        QTest::keyClick(Dialog().File1, test.key);
        EXPECT_EQ(Dialog().File1->FileName(), test.selected) << i;
        EXPECT_EQ(Dialog().Text1->text(), test.selected) << i;
        // Now a file is selected, so the key moves on by one row, or stays where the list ends.
        QTest::keyClick(Dialog().File1, test.key);
        EXPECT_EQ(Dialog().Text1->text(), test.afterSecondPress) << i;
    }
}

// What a canvas sees while the run draws: the pointer over the dialog and each of its controls.
class PointerProbe final : public drawing::Canvas {
public:
    // Keeps a reference only, so the window has to outlive the probe.
    explicit PointerProbe(QWidget& window) : mWindow(window) {}
    void SetPicture(const QImage&) override {}
    // The run calls this while it works, so the shapes noted here are those shown during the run.
    // Pictures and segments are ignored, as only the pointer matters.
    void ClearDrawing() override { seen = PointerShapes(mWindow); }
    void DrawSegment(float, float, float, float) override {}

    // Lists the window first and then its child widgets at every depth. Two lists of an unchanged
    // dialog can therefore be compared element by element.
    static std::vector<Qt::CursorShape> PointerShapes(QWidget& window) {
        std::vector<Qt::CursorShape> shapes{window.cursor().shape()};
        for (const QWidget* control : window.findChildren<QWidget*>())
            shapes.push_back(control->cursor().shape());
        return shapes;
    }

    // Stays empty until the canvas is cleared, which is how the test notices a run that never got
    // there; a further clearing replaces the list.
    std::vector<Qt::CursorShape> seen;

private:
    QWidget& mWindow;
};

TEST_F(ImportDialogTest, HourglassCoversTheWholeDialogWhileTheRunWorks) {
    // The second record has an x where a number belongs, so this run fails part way through. The
    // pointers have to come back after a failure as well as after a success.
    WriteWorkFile("BAD.TXT", "0,0,MMMMMM\n1,x,FF\n");
    for (const QString& name : {QString("B.TXT"), QString("BAD.TXT")}) {
        OpenDialog();
        // Taken while the dialog is idle; the same shapes have to be back after the run.
        const std::vector<Qt::CursorShape> before = PointerProbe::PointerShapes(Dialog().Window());
        // A control with a pointer of its own does not take over the one set on its window.
        // Without such a control the test could not tell whether the hourglass covers them all.
        ASSERT_NE(std::count(before.begin(), before.end(), Qt::IBeamCursor), 0)
            << "the name box shows an I-beam of its own";

        PointerProbe probe(Dialog().Window());
        // Declared after the probe and so destroyed before it, which means that it never outlives
        // the canvas it refers to.
        const drawing::CanvasRegistration registration(probe);
        Dialog().Text1->setText(name);
        Dialog().Command1->click();
        WaitUntilActive(Main().MainWindow());

        ASSERT_FALSE(probe.seen.empty()) << "the run clears the canvas";
        EXPECT_EQ(std::count(probe.seen.begin(), probe.seen.end(), Qt::WaitCursor),
                  static_cast<std::ptrdiff_t>(probe.seen.size()))
            << name.toStdString();
        EXPECT_EQ(PointerProbe::PointerShapes(Dialog().Window()), before) << name.toStdString();
    }
    // B.TXT imports and BAD.TXT fails, so the two runs leave one message.
    EXPECT_EQ(notifier.messages.size(), 1u);
}

TEST_F(ImportDialogTest, FailurePartWayThroughAFileLeavesTheNextImportWorking) {
    const std::vector<std::string> broken{
        "0,0,MMMMMM\n1,1,FF\n2\n",      // the file ends inside a record
        "0,0,MMMMMM\n1,x,FF\n2,2,--\n", // a column that is no number
        "0,0,MMMMMM\n5000,1,FF\n",      // a centre out of range
    };
    for (std::size_t i = 0; i < broken.size(); ++i) {
        WriteWorkFile("BROKEN.TXT", broken[i]);
        OpenDialog();
        Dialog().Text1->setText("BROKEN.TXT");
        Dialog().Command1->click();
        WaitUntilActive(Main().MainWindow());
        // Counts the failure of this case alone, because messages and beeps are reset at the end
        // of each pass.
        ASSERT_EQ(notifier.messages.size(), 1u) << i;

        OpenDialog();
        Dialog().Text1->setText("a.txt");
        Dialog().Command1->click();
        WaitUntilActive(Main().MainWindow());
        EXPECT_EQ(notifier.messages.size(), 1u) << "the next import fails: " << i;
        EXPECT_EQ(notifier.beeps, 1) << i;
        // Only the tile of a.txt, centred at (84, 80): its upper-left edge starts at (84, 60).
        EXPECT_EQ(Canvas().pixel(84, 60), qRgb(0, 0, 0)) << i;
        // The broken files start with a tile at 0,0, centred on the origin (50, 50). With 20
        // pixels from the centre to the top vertex, its outline would pass through (50, 30); white
        // there shows that nothing of it is left.
        EXPECT_EQ(Canvas().pixel(50, 30), qRgb(255, 255, 255)) << i;
        notifier.messages.clear();
        notifier.beeps = 0;
    }
}

TEST_F(ImportDialogTest, EachShowingListsTheDirectoryAsItIsNow) {
    OpenDialog();
    ASSERT_EQ(ListedFiles(), (QStringList{"a.txt", "B.TXT"}));
    Dialog().Command2->click();
    WaitUntilActive(Main().MainWindow());

    // The dialog is only hidden while the files change, so the next showing has to read the folder
    // again instead of reusing its rows.
    WriteWorkFile("NEW.TXT", "");
    QFile::remove(WorkFile("B.TXT"));
    OpenDialog();
    EXPECT_EQ(ListedFiles(), (QStringList{"a.txt", "NEW.TXT"}));
    EXPECT_EQ(Dialog().Label4->text(), WorkPath());
}

} // namespace
} // namespace kortiva::testing
