#include "app/form1.h"

#include "drawing/edgeglyphs.h"
#include "import/modulevariables.h"
#include "platform/controls.h"
#include "platform/loadpicture.h"
#include "platform/program.h"

#include <QMainWindow>
#include <QMenuBar>

#include <cassert>
#include <cmath>

namespace kortiva {
namespace {

Form1* gInstance = nullptr;

constexpr int kClientWidthTwips = 5130;
constexpr int kClientHeightTwips = 5685;

} // namespace

Form1::Form1(platform::FormSlot& import) : Form(new QMainWindow), mImport(import) {
    assert(!gInstance);
    gInstance = this;

    QMainWindow& window = Window();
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
    Picture1 = new platform::PictureBox(client, kCanvasWidth, kCanvasHeight);

    const int clientWidth =
        static_cast<int>(std::lround(kClientWidthTwips / platform::TwipsPerPixelX()));
    const int clientHeight =
        static_cast<int>(std::lround(kClientHeightTwips / platform::TwipsPerPixelY()));
    window.resize(clientWidth, clientHeight + window.menuBar()->sizeHint().height());

    Module1::SetGlyphSurface(Picture1);
}

Form1::~Form1() {
    Module1::SetGlyphSurface(nullptr);
    gInstance = nullptr;
}

Form1* Form1::Instance() noexcept {
    return gInstance;
}

QMainWindow& Form1::Window() const noexcept {
    return static_cast<QMainWindow&>(Form::Window());
}

void Form1::Form_Load() {
    Picture1->SetPicture(platform::LoadPicture(kHelpPictureFile));
}

void Form1::Form_Resize() {
    Picture1->setGeometry(0, 0, kCanvasWidth, kCanvasHeight);
}

void Form1::Form_Activate() {
    Module1::OriginX = 50;
    Module1::OriginY = 50;
    mImport.Hide();
}

void Form1::Form_Unload() {
    platform::EndProgram();
}

void Form1::apri_Click() {
    mImport.Show();
}

void Form1::aiuto_Click() {
    Picture1->SetPicture(platform::LoadPicture(kHelpPictureFile));
}

void Form1::uscita_Click() {
    platform::EndProgram();
}

} // namespace kortiva
