// Draws a pile file as the import run draws it on the main window's canvas, origin at 50, 50, and
// saves the drawing area as a PNG: the picture that the end-to-end test expects on the screen.

#include "import/modulevariables.h"
#include "import/pilefile.h"
#include "platform/canvas.h"
#include "platform/persistentimage.h"

#include <QString>

#include <exception>
#include <iostream>

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::cerr << "usage: kortiva_pilecanvas PILE-FILE OUTPUT.png\n";
        return 2;
    }
    kortiva::platform::PersistentImage canvas(kortiva::platform::kDrawingAreaWidth,
                                              kortiva::platform::kDrawingAreaHeight);
    const kortiva::platform::CanvasRegistration registration(canvas);
    kortiva::Module1::OriginX = 50;
    kortiva::Module1::OriginY = 50;
    try {
        kortiva::Module1::DrawPileFile(QString::fromLocal8Bit(argv[1]));
    } catch (const std::exception& error) {
        std::cerr << "kortiva_pilecanvas: " << argv[1] << ": " << error.what() << "\n";
        return 1;
    }
    if (!canvas.Image().save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::cerr << "kortiva_pilecanvas: cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
