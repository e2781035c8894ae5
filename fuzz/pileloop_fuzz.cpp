// Any bytes as a pile file, through the reader and the record loop onto the drawing area's image,
// as an import run draws them. A failure to read or place a record is the import's own error; any
// other exception, a crash or a sanitizer report is a fault.

#include "import/clearcanvas.h"
#include "import/modulevariables.h"
#include "import/pilefile.h"
#include "platform/canvas.h"
#include "platform/persistentimage.h"
#include "platform/sequentialinput.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kortiva;
    // One image for the whole run, as the main window keeps its canvas from import to import.
    static platform::PersistentImage image(platform::kDrawingAreaWidth,
                                           platform::kDrawingAreaHeight);
    static const platform::CanvasRegistration registration(image);
    Module1::OriginX = 50;
    Module1::OriginY = 50;
    Module1::ClearCanvas();
    platform::FieldReader reader(
        std::make_unique<std::stringbuf>(std::string(reinterpret_cast<const char*>(data), size)));
    try {
        Module1::DrawPile(reader);
    } catch (const platform::InputError&) {
        // The import stops here, keeping what it drew.
    } catch (const Module1::CentreOverflow&) {
    }
    return 0;
}
