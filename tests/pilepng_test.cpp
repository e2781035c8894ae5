#include "programfixture.h"

#include "render/render.h"

#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>

#include <sstream>
#include <string>

namespace kortiva::testing {
namespace {

// The PNG that kortiva-pile renders is the desktop program's own canvas after the same import.
class PilePngTest : public ProgramFixture {
protected:
    PilePngTest() { Start(); }

    void Import(const QString& name) {
        OpenDialog();
        Dialog().Text1->setText(name);
        Dialog().Command1->click();
        WaitUntilActive(Main().MainWindow());
    }

    QImage Render(const QString& name, int expectedStatus) {
        std::ostringstream err;
        const QString output = WorkFile(name + ".png");
        EXPECT_EQ(render::Render(
                      {.input = WorkFile(name).toStdString(), .output = output.toStdString()}, err),
                  expectedStatus)
            << err.str();
        return QImage(output);
    }
};

TEST_F(PilePngTest, SameImageAsTheCanvas) {
    for (const QString& sample : {QString("FULLSET.TXT"), QString("OFFCANVAS.TXT")}) {
        ASSERT_TRUE(QFile::copy(QStringLiteral(KORTIVA_ASSETS "/") + sample, WorkFile(sample)));
        Import(sample);
        const QImage png = Render(sample, 0);
        EXPECT_EQ(png.size(), QSize(drawing::kDrawingAreaWidth, drawing::kDrawingAreaHeight));
        EXPECT_TRUE(SameImage(png, Canvas())) << sample.toStdString();
        EXPECT_FALSE(IsWhite(png)) << sample.toStdString();
    }
}

TEST_F(PilePngTest, FailedImportGivesWhatTheCanvasKept) {
    WriteWorkFile("BROKEN.TXT", "2,1,MF-MF-\r\n4,1,FFFFFF\r\n6,x,MMMMMM\r\n8,1,------\r\n");
    Import("BROKEN.TXT");
    ASSERT_EQ(notifier.messages.size(), 1u);
    const QImage png = Render("BROKEN.TXT", 1);
    EXPECT_TRUE(SameImage(png, Canvas()));
    EXPECT_FALSE(IsWhite(png));
}

} // namespace
} // namespace kortiva::testing
