/*
 * Checks the main window in a running program: what its canvas shows at the start, after clearing,
 * after an import and after the help command, which focus changes count as an activation, and how
 * the program ends. An activation sets the origin to 50, 50 and hides the dialog, which the first
 * one creates, so the tests recognise it by OriginX or by the dialog. Focus changes arrive through
 * the event loop, so Settle() or WaitUntilActive() has to run before a check that depends on them.
 */
#include "programfixture.h"

#include "import/clearcanvas.h"
#include "import/modulevariables.h"
#include "platform/loadpicture.h"

#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>

namespace kortiva::testing {
namespace {

using MainWindowTest = ProgramFixture;

// The canvas shows exactly this picture at its top-left corner on white.
::testing::AssertionResult CanvasShows(const QImage& canvas, const QImage& picture) {
    // The expected image has the full canvas size, so leftovers beside the picture count as
    // differences too.
    QImage expected = WhiteImage(canvas.size());
    // The painter is a temporary that ends with this statement, so the image is complete when it
    // is compared.
    QPainter(&expected).drawImage(0, 0, picture);
    return SameImage(canvas, expected);
}

TEST_F(MainWindowTest, StartsWithHelpPictureOriginAndHiddenCentredDialog) {
    Start();

    const QImage help = platform::LoadPicture(kHelpPictureFile);
    // A null picture would leave the expected image white, and an empty canvas would then pass.
    ASSERT_FALSE(help.isNull());
    EXPECT_TRUE(CanvasShows(Canvas(), help));
    EXPECT_EQ(Module1::OriginX, 50);
    EXPECT_EQ(Module1::OriginY, 50);

    Import* dialog = import.Loaded();
    ASSERT_NE(dialog, nullptr) << "the first activation creates the dialog";
    EXPECT_FALSE(dialog->Window().isVisible());
    // Positions are in twips but a window stands on whole pixels, so the centre may be off by up
    // to one pixel's worth of twips.
    const double pixel = platform::TwipsPerPixelY();
    EXPECT_NEAR(dialog->Top(), (platform::ScreenHeight() - dialog->Height()) / 2, pixel);
    EXPECT_NEAR(dialog->Left(), (platform::ScreenWidth() - dialog->Width()) / 2, pixel);
    EXPECT_EQ(dialog->Text1->text(), "*.TXT");
    EXPECT_EQ(dialog->Label4->text(), QDir::currentPath());
}

TEST_F(MainWindowTest, WindowAndMenusAreAsDesigned) {
    Start();
    QMainWindow& window = Main().MainWindow();
    EXPECT_EQ(window.windowTitle(), "Velmora  Auto-Drawing");
    ASSERT_EQ(window.menuBar()->actions().size(), 2);
    EXPECT_EQ(window.menuBar()->actions()[0]->text(), "&File");
    EXPECT_EQ(window.menuBar()->actions()[1], Main().aiuto);
    EXPECT_EQ(Main().aiuto->text(), "&?");
    EXPECT_EQ(Main().aiuto->menu(), nullptr) << "a command on the menu bar, not a menu";
    const QList<QAction*> file = Main().fil->actions();
    ASSERT_EQ(file.size(), 2);
    EXPECT_EQ(file[0]->text(), "&Open...");
    EXPECT_EQ(file[1]->text(), "&Exit");

    // This is the outer size with the border; the area inside it has to match the canvas image.
    EXPECT_EQ(Main().Picture1->geometry(), QRect(0, 0, 640, 750));
    EXPECT_EQ(Main().Picture1->contentsRect().size(), Canvas().size())
        << "the drawing area fills the border";
    EXPECT_EQ(Canvas().size(), QSize(drawing::kDrawingAreaWidth, drawing::kDrawingAreaHeight));
    // A window smaller than the canvas only clips it; the canvas keeps its place and size.
    window.resize(200, 200);
    Settle();
    EXPECT_EQ(Main().Picture1->geometry(), QRect(0, 0, 640, 750));
}

TEST_F(MainWindowTest, HelpCommandRestoresTheHelpPictureAfterAnImport) {
    WriteWorkFile("TILE.TXT", "0,0,MMMMMM\n");
    Start();
    const QImage help = platform::LoadPicture(kHelpPictureFile);
    OpenDialog();
    Dialog().Text1->setText("TILE.TXT");
    Dialog().Command1->click();
    WaitUntilActive(Main().MainWindow());
    ASSERT_TRUE(notifier.messages.empty());
    // Shows that the import replaced the picture, so the match after the trigger can only come
    // from the help command.
    EXPECT_FALSE(CanvasShows(Canvas(), help));
    EXPECT_FALSE(IsWhite(Canvas()));

    Main().aiuto->trigger();
    EXPECT_TRUE(CanvasShows(Canvas(), help));
}

TEST_F(MainWindowTest, ClearCanvasLeavesWhiteAndIsIdempotent) {
    Start();
    // Drawn over the help picture, so that clearing has both a picture and a line to remove.
    Main().Picture1->Persistent().DrawSegment(0, 10, 300, 10);
    Module1::ClearCanvas();
    EXPECT_TRUE(IsWhite(Canvas()));
    EXPECT_FALSE(Main().Picture1->Persistent().HasPicture());
    Module1::ClearCanvas();
    EXPECT_TRUE(IsWhite(Canvas()));
}

TEST_F(MainWindowTest, MissingOrBrokenHelpPictureLeavesTheCanvasWhite) {
    for (const QByteArray& content : {QByteArray(), QByteArray("GIF89a but not really")}) {
        // Removed in both passes. The empty content is not written back, which gives the missing
        // file; the other starts like a GIF but cannot be decoded.
        QFile::remove(WorkFile(kHelpPictureFile));
        if (!content.isEmpty())
            WriteWorkFile(kHelpPictureFile, content.toStdString());
        Main().aiuto->trigger();
        EXPECT_TRUE(IsWhite(Canvas()));
    }
    EXPECT_EQ(notifier.beeps, 0);
    EXPECT_TRUE(notifier.messages.empty());
}

TEST_F(MainWindowTest, ActivatingTheMainWindowHidesTheDialog) {
    Start();
    OpenDialog();
    ASSERT_TRUE(Dialog().Window().isVisible());
    ASSERT_TRUE(Dialog().Window().isActiveWindow());

    Main().MainWindow().activateWindow();
    WaitUntilActive(Main().MainWindow());
    EXPECT_FALSE(Dialog().Window().isVisible());
}

TEST_F(MainWindowTest, ReturnFromAnotherApplicationIsNoActivation) {
    Start();
    Module1::OriginX = 7; // only an activation sets it back to 50

    // A plain top-level widget that is neither the main window nor the dialog plays the other
    // application.
    QWidget otherApplication;
    otherApplication.show();
    otherApplication.activateWindow();
    WaitUntilActive(otherApplication);
    Main().MainWindow().activateWindow();
    WaitUntilActive(Main().MainWindow());
    EXPECT_EQ(Module1::OriginX, 7);

    // The counter-check: the main window is activated in the same way, but this time the focus
    // comes from the dialog, and the origin is reset.
    OpenDialog();
    Main().MainWindow().activateWindow();
    WaitUntilActive(Main().MainWindow());
    EXPECT_EQ(Module1::OriginX, 50) << "focus from the dialog is an activation";
}

TEST_F(MainWindowTest, FirstShowingActivatesEvenWhenTheFocusStaysElsewhere) {
    // Differs from the 50 that an activation sets, so the value at the end shows whether one ran.
    Module1::OriginX = 0;
    // As a window manager that keeps the focus where it was would show it.
    Main().MainWindow().setAttribute(Qt::WA_ShowWithoutActivating);
    Main().MainWindow().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Main().MainWindow()));
    Settle();

    if (Main().MainWindow().isActiveWindow())
        GTEST_SKIP() << "this platform activates every window that it shows";
    EXPECT_EQ(Module1::OriginX, 50);
    EXPECT_NE(import.Loaded(), nullptr);
}

TEST_F(MainWindowTest, ClosingTheMainWindowEndsTheProgram) {
    Start();
    OpenDialog();
    QMainWindow& closed = Main().MainWindow();
    QAction& open = *Main().apri;
    closed.close();
    Settle();

    EXPECT_TRUE(program.Ended());
    EXPECT_FALSE(closed.isVisible());
    EXPECT_FALSE(import.Loaded()->Window().isVisible());
    // No further handler runs.
    open.trigger();
    // Gives a dialog opened by the trigger time to appear before the check that none did.
    Settle();
    EXPECT_FALSE(import.Loaded()->Window().isVisible());
    EXPECT_EQ(form1.Loaded(), nullptr) << "the closed window is discarded";
}

TEST_F(MainWindowTest, ExitEndsTheProgram) {
    Start();
    Main().uscita->trigger();
    // No Settle() comes before these checks, so the command has to end the program before
    // trigger() returns.
    EXPECT_TRUE(program.Ended());
    EXPECT_FALSE(Main().MainWindow().isVisible());
}

} // namespace
} // namespace kortiva::testing
