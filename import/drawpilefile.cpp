#include "import/pilefile.h"

namespace kortiva::Module1 {

// Apart from the record loop, so that a program that reads piles by their names in bytes needs no
// Qt at all.
void DrawPileFile(const QString& path) {
    platform::OpenForInput(path, kPileFileNumber);
    DrawPile(platform::InputFile(kPileFileNumber));
    platform::CloseFile(kPileFileNumber);
}

} // namespace kortiva::Module1
