#include "import/clearcanvas.h"

#include "platform/canvas.h"

#include <QImage>

namespace kortiva::Module1 {

void ClearCanvas() {
    if (platform::Canvas* canvas = platform::RegisteredCanvas()) {
        canvas->SetPicture(QImage());
        canvas->ClearDrawing();
    }
}

} // namespace kortiva::Module1
