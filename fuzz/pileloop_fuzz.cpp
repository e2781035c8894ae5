// Any bytes as a pile file, through the reader and the record loop onto the drawing area's image,
// as an import run draws them. A failure to read or place a record is the import's own error; any
// other exception, a crash or a sanitizer report is a fault.

#include "pilebytes.h"

#include "drawing/canvas.h"
#include "drawing/persistentimage.h"
#include "import/clearcanvas.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kortiva;
    // One image for the whole run, as the main window keeps its canvas from import to import.
    static drawing::PersistentImage image(drawing::kDrawingAreaWidth, drawing::kDrawingAreaHeight);
    static const drawing::CanvasRegistration registration(image);
    Module1::ClearCanvas();
    fuzzing::DrawPileBytes(data, size);
    return 0;
}
