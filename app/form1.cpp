/*
 * Builds the main window with its menus and canvas, and answers their events. The menus open the
 * import dialog, show the help picture again or end the program, and unloading the form ends it
 * too. Each activation sets the drawing origin shared through Module1 and hides the import dialog.
 */
#include "app/form1.h"

#include "grid/grid.h"
#include "import/modulevariables.h"
#include "platform/controls.h"
#include "platform/loadpicture.h"
#include "platform/program.h"

#include <QMainWindow>
#include <QMenuBar>

#include <cmath>

namespace kortiva {
namespace {

// In twips, 1440 to the inch: at 15 twips per pixel the client area comes to 342 by 379 pixels.
constexpr int kClientWidthTwips = 5130;
constexpr int kClientHeightTwips = 5685;

} // namespace

Form1::Form1(platform::FormSlotOf<Import>& import) : Form(new QMainWindow), mImport(import) {
    QMainWindow& window = MainWindow();
    window.setWindowTitle("Velmora  Auto-Drawing");
    window.setWindowIcon(QIcon(":/icons/kortiva.xpm"));

    fil = window.menuBar()->addMenu("&File");
    apri = fil->addAction("&Open...");
    uscita = fil->addAction("&Exit");
    aiuto = window.menuBar()->addAction("&?");
    platform::OnClick(*apri, [this] { apri_Click(); });
    platform::OnClick(*uscita, [this] { uscita_Click(); });
    platform::OnClick(*aiuto, [this] { aiuto_Click(); });

    // The client area is white; a window larger than the canvas shows it around the canvas.
    auto* client = new QWidget;
    client->setAutoFillBackground(true);
    QPalette white = client->palette();
    white.setColor(QPalette::Window, Qt::white);
    client->setPalette(white);
    window.setCentralWidget(client);
    Picture1 = new platform::PictureBox(client, drawing::kCanvasWidth, drawing::kCanvasHeight);

    const int clientWidth =
        static_cast<int>(std::lround(kClientWidthTwips / platform::TwipsPerPixelX()));
    const int clientHeight =
        static_cast<int>(std::lround(kClientHeightTwips / platform::TwipsPerPixelY()));
    // The menu bar takes its room from the window's height, so its height is added to keep the
    // client area whole.
    window.resize(clientWidth, clientHeight + window.menuBar()->sizeHint().height());

    // Comes after Picture1 is made, since it registers that control's own image as the canvas.
    mCanvasRegistration.emplace(Picture1->Persistent());
}

QMainWindow& Form1::MainWindow() const noexcept {
    return static_cast<QMainWindow&>(Window());
}

void Form1::Form_Load() {
    Picture1->Persistent().SetPicture(platform::LoadPicture(kHelpPictureFile));
}

void Form1::Form_Resize() {
    // The canvas keeps its size and place whatever the window's size; a smaller window just cuts
    // it off.
    Picture1->setGeometry(0, 0, drawing::kCanvasWidth, drawing::kCanvasHeight);
}

void Form1::Form_Activate() {
    Module1::OriginX = grid::kOrigin.x;
    Module1::OriginY = grid::kOrigin.y;
    mImport.Hide();
}

void Form1::Form_Unload() {
    platform::EndProgram();
}

void Form1::apri_Click() {
    mImport.Show();
}

void Form1::aiuto_Click() {
    Picture1->Persistent().SetPicture(platform::LoadPicture(kHelpPictureFile));
}

void Form1::uscita_Click() {
    platform::EndProgram();
}

} // namespace kortiva
