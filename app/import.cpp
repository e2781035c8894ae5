/*
 * Runs the dialog that picks a pile file and draws it. A change of drive moves the directory list,
 * whose path feeds the path label and the file list; a click on a file fills the name box. OK and
 * a double click both go to RunImport, which clears the canvas, joins directory and name, draws
 * the file and hides the dialog, whether or not the import succeeded.
 */
#include "app/import.h"

#include "import/clearcanvas.h"
#include "import/pilefile.h"
#include "platform/controls.h"
#include "platform/program.h"
#include "reader/inputfiles.h"

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <exception>

namespace kortiva {
namespace {

constexpr auto kPattern = "*.TXT";

QLabel* MakeLabel(QWidget* parent, const QString& caption, int left, int top, int width) {
    auto* label = new QLabel(caption, parent);
    platform::PlaceInTwips(*label, left, top, width, 255);
    return label;
}

} // namespace

Import::Import() : Form(new platform::DialogWindow) {
    QWidget& window = Window();
    window.setWindowTitle("Velmora Pile Import [*.TXT]");
    window.setWindowIcon(QIcon(":/icons/kortiva.xpm"));
    platform::PlaceInTwips(window, 0, 0, 6585, 2940);
    // Fixes the size that the placement has just set, so it must follow it. The position 0, 0
    // holds only until Form_Load centres the window.
    window.setFixedSize(window.size());

    Text1 = new QLineEdit(kPattern, &window);
    platform::PlaceInTwips(*Text1, 120, 240, 1935, 285);

    Command2 = new QPushButton("Annulla", &window);
    platform::PlaceInTwips(*Command2, 5040, 600, 1455, 375);

    Command1 = new QPushButton("OK", &window);
    platform::PlaceInTwips(*Command1, 5040, 120, 1455, 375);
    Command1->setDefault(true);
    QFont bold("MS Sans Serif");
    bold.setPointSizeF(8.25);
    bold.setWeight(QFont::Bold);
    Command1->setFont(bold);

    Dir1 = new platform::DirList(&window);
    platform::PlaceInTwips(*Dir1, 2160, 600, 2655, 1440);

    File1 = new platform::FileList(&window, kPattern);
    platform::PlaceInTwips(*File1, 120, 600, 1935, 2235);

    Drive1 = new platform::DriveList(&window);
    platform::PlaceInTwips(*Drive1, 2160, 2520, 2655, 315);

    Label4 = MakeLabel(&window, {}, 2160, 360, 2535);
    Label3 = MakeLabel(&window, "Unità:", 2160, 2280, 1935);
    Label2 = MakeLabel(&window, "Directory:", 2160, 0, 2055);
    Label1 = MakeLabel(&window, "Nome file:", 120, 0, 1575);

    // Each call puts its second widget right after its first, so the calls must run in chain
    // order: drive, files, directories, OK, Annulla, name box.
    QWidget::setTabOrder(Drive1, File1);
    QWidget::setTabOrder(File1, Dir1);
    QWidget::setTabOrder(Dir1, Command1);
    QWidget::setTabOrder(Command1, Command2);
    QWidget::setTabOrder(Command2, Text1);
    Drive1->setFocus();

    Dir1->Change = [this] { Dir1_Change(); };
    Drive1->Change = [this] { Drive1_Change(); };
    File1->Click = [this] { File1_Click(); };
    File1->DblClick = [this] { RunImport(); };
    platform::OnClick(*Command1, [this] { RunImport(); });
    platform::OnClick(*Command2, [this] { Command2_Click(); });
}

void Import::Form_Load() {
    // Centred once, at creation. The handler sets the result as it comes, fractions and negative
    // values included; SetTop and SetLeft round it to the nearest whole pixel when they move the
    // window, whose position is in whole pixels.
    SetTop((static_cast<float>(platform::ScreenHeight()) - static_cast<float>(Height())) / 2.0f);
    SetLeft((static_cast<float>(platform::ScreenWidth()) - static_cast<float>(Width())) / 2.0f);
    ShowDirectory();
}

void Import::Form_Activate() {
    ShowDirectory();
}

void Import::Dir1_Change() {
    ShowDirectory();
}

// Keeps the label and the file list on the one path held by Dir1; load, activation and a directory
// change all come through here.
void Import::ShowDirectory() {
    Label4->setText(Dir1->Path());
    File1->SetPath(Dir1->Path());
}

void Import::Drive1_Change() {
    // A failure to switch is reported here and does not leave the handler, so the dialog stays
    // open for another choice.
    try {
        Dir1->SetPath(Drive1->Drive());
    } catch (const std::exception&) {
        platform::Beep();
        platform::MsgBox("ERROR", platform::kMsgBoxStop, "");
    }
}

void Import::File1_Click() {
    Text1->setText(File1->FileName());
}

void Import::Command2_Click() {
    Hide();
}

void Import::RunImport() {
    SetMousePointer(platform::MousePointer::Hourglass);
    // Cleared before the import starts, so a failed one leaves no earlier tiles, though it may
    // leave those drawn before the error.
    Module1::ClearCanvas();
    try {
        PileFilePath = Dir1->Path() + QDir::separator() + Text1->text();
        // The system names files in bytes.
        Module1::DrawPileFile(QFile::encodeName(PileFilePath).toStdString());
    } catch (const std::exception&) {
        // An error can come while input files are open, so they are closed before the message is
        // shown.
        reader::CloseAllFiles();
        platform::Beep();
        platform::MsgBox("INPUT FILE ERROR");
    }
    SetMousePointer(platform::MousePointer::Default);
    Hide();
}

} // namespace kortiva
