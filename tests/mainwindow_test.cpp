#include "programfixture.h"

#include "app/clearcanvas.h"
#include "import/modulevariables.h"
#include "platform/loadpicture.h"

#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>

namespace kortiva::testing {
namespace {

using MainWindowTest = ProgramFixture;

// The canvas shows exactly this picture at its top-left corner on white.
void ExpectCanvasShows(const Form1& form, const QImage& picture) {
    QImage expected(form.Picture1->Persistent().Image().size(), QImage::Format_RGB32);
    expected.fill(Qt::white);
    for (int y = 0; y < std::min(picture.height(), expected.height()); ++y)
        for (int x = 0; x < std::min(picture.width(), expected.width()); ++x)
            expected.setPixel(x, y, picture.pixel(x, y));
    EXPECT_EQ(form.Picture1->Persistent().Image().convertToFormat(QImage::Format_RGB32), expected);
}

bool IsWhite(const QImage& image) {
    QImage white(image.size(), QImage::Format_RGB32);
    white.fill(Qt::white);
    return image.convertToFormat(QImage::Format_RGB32) == white;
}

TEST_F(MainWindowTest, StartsWithHelpPictureOriginAndHiddenCentredDialog) {
    Start();

    const QImage help = platform::LoadPicture(kHelpPictureFile);
    ASSERT_FALSE(help.isNull());
    ExpectCanvasShows(Main(), help);
    EXPECT_EQ(Module1::OriginX, 50);
    EXPECT_EQ(Module1::OriginY, 50);

    Import* dialog = import.Loaded();
    ASSERT_NE(dialog, nullptr) << "the first activation creates the dialog";
    EXPECT_FALSE(dialog->Window().isVisible());
    const double pixel = platform::TwipsPerPixelY();
    EXPECT_NEAR(dialog->Top(), (platform::ScreenHeight() - dialog->Height()) / 2, pixel);
    EXPECT_NEAR(dialog->Left(), (platform::ScreenWidth() - dialog->Width()) / 2, pixel);
    EXPECT_EQ(dialog->Text1->text(), "*.TXT");
    EXPECT_EQ(dialog->Label4->text(), QDir::currentPath());
}

TEST_F(MainWindowTest, WindowAndMenusAreAsDesigned) {
    Start();
    QMainWindow& window = Main().Window();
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

    EXPECT_EQ(Main().Picture1->geometry(), QRect(0, 0, 640, 750));
    EXPECT_EQ(Main().Picture1->Persistent().Image().size(), QSize(636, 746))
        << "the drawing area lies inside the border";
    // A window smaller than the canvas only clips it; the canvas keeps its place and size.
    window.resize(200, 200);
    Settle();
    EXPECT_EQ(Main().Picture1->geometry(), QRect(0, 0, 640, 750));
}

TEST_F(MainWindowTest, HelpCommandRestoresTheHelpPictureAfterAnImport) {
    Start();
    Module1::ClearCanvas();
    Main().Picture1->DrawSegment(0, 0, 100, 100);
    Main().aiuto->trigger();
    ExpectCanvasShows(Main(), platform::LoadPicture(kHelpPictureFile));
}

TEST_F(MainWindowTest, ClearCanvasLeavesWhiteAndIsIdempotent) {
    Start();
    Main().Picture1->DrawSegment(0, 10, 300, 10);
    Module1::ClearCanvas();
    EXPECT_TRUE(IsWhite(Main().Picture1->Persistent().Image()));
    Module1::ClearCanvas();
    EXPECT_TRUE(IsWhite(Main().Picture1->Persistent().Image()));
}

TEST_F(MainWindowTest, MissingOrBrokenHelpPictureLeavesTheCanvasWhite) {
    for (const QByteArray& content : {QByteArray(), QByteArray("GIF89a but not really")}) {
        QFile::remove(WorkFile(kHelpPictureFile));
        if (!content.isEmpty())
            WriteWorkFile(kHelpPictureFile, content);
        Main().aiuto->trigger();
        EXPECT_TRUE(IsWhite(Main().Picture1->Persistent().Image()));
    }
    EXPECT_EQ(notifier.beeps, 0);
    EXPECT_TRUE(notifier.messages.empty());
}

TEST_F(MainWindowTest, ActivatingTheMainWindowHidesTheDialog) {
    Start();
    OpenDialog();
    ASSERT_TRUE(Dialog().Window().isVisible());
    ASSERT_TRUE(Dialog().Window().isActiveWindow());

    Main().Window().activateWindow();
    WaitUntilActive(Main().Window());
    EXPECT_FALSE(Dialog().Window().isVisible());
}

TEST_F(MainWindowTest, ReturnFromAnotherApplicationIsNoActivation) {
    Start();
    Module1::OriginX = 7; // only an activation sets it back to 50

    QWidget otherApplication;
    otherApplication.show();
    otherApplication.activateWindow();
    WaitUntilActive(otherApplication);
    Main().Window().activateWindow();
    WaitUntilActive(Main().Window());
    EXPECT_EQ(Module1::OriginX, 7);

    OpenDialog();
    Main().Window().activateWindow();
    WaitUntilActive(Main().Window());
    EXPECT_EQ(Module1::OriginX, 50) << "focus from the dialog is an activation";
}

TEST_F(MainWindowTest, FirstShowingActivatesEvenWhenTheFocusStaysElsewhere) {
    Module1::OriginX = 0;
    // As a window manager that keeps the focus where it was would show it.
    Main().Window().setAttribute(Qt::WA_ShowWithoutActivating);
    Main().Window().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Main().Window()));
    Settle();

    if (Main().Window().isActiveWindow())
        GTEST_SKIP() << "this platform activates every window that it shows";
    EXPECT_EQ(Module1::OriginX, 50);
    EXPECT_NE(import.Loaded(), nullptr);
}

TEST_F(MainWindowTest, ClosingTheMainWindowEndsTheProgram) {
    Start();
    OpenDialog();
    Main().Window().close();
    Settle();

    EXPECT_TRUE(program.Ended());
    EXPECT_FALSE(Main().Window().isVisible());
    EXPECT_FALSE(import.Loaded()->Window().isVisible());
    // No further handler runs.
    Main().apri->trigger();
    Settle();
    EXPECT_FALSE(import.Loaded()->Window().isVisible());
}

TEST_F(MainWindowTest, ExitEndsTheProgram) {
    Start();
    Main().uscita->trigger();
    EXPECT_TRUE(program.Ended());
    EXPECT_FALSE(Main().Window().isVisible());
}

} // namespace
} // namespace kortiva::testing
