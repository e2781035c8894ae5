/*
 * Empties the registered canvas, or does nothing when none is registered.
 */
#include "import/clearcanvas.h"

#include "drawing/canvas.h"

#include <QImage>

namespace kortiva::Module1 {

void ClearCanvas() {
    if (drawing::Canvas* canvas = drawing::RegisteredCanvas()) {
        // A default-constructed QImage is null: no picture.
        canvas->SetPicture(QImage());
        canvas->ClearDrawing();
    }
}

} // namespace kortiva::Module1
