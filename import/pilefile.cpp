#include "import/pilefile.h"

#include "drawing/edgeglyphs.h"
#include "import/modulevariables.h"
#include "platform/sequentialinput.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

namespace kortiva::Module1 {

namespace {

constexpr std::int16_t kColumnStep = 17;
constexpr std::int16_t kRowStep = 30;

// Centres are 16-bit values: any product or sum outside that range is an overflow failure.
std::int16_t Checked16(int value, const char* axis) {
    if (value < std::numeric_limits<std::int16_t>::min() ||
        value > std::numeric_limits<std::int16_t>::max()) {
        throw std::overflow_error(std::string("cell centre ") + axis + " out of range");
    }
    return static_cast<std::int16_t>(value);
}

// Only the ASCII letters: a full Unicode mapping would turn characters such as the "ff"
// ligature into an 'F'.
char32_t UpperCaseAscii(char32_t code) {
    return code >= U'a' && code <= U'z' ? code - (U'a' - U'A') : code;
}

} // namespace

void DrawTile(std::int16_t x, std::int16_t y, std::u32string_view codes) {
    const std::size_t codeCount = std::min(codes.size(), std::size_t{kSlotCount});
    for (std::size_t i = 0; i < codeCount; ++i) {
        const auto slot = static_cast<std::int16_t>(i);
        if (UpperCaseAscii(codes[i]) == U'M') {
            DrawMaleEdge(x, y, slot);
        }
        if (UpperCaseAscii(codes[i]) == U'F') {
            DrawFemaleEdge(x, y, slot);
        }
        if (codes[i] == U'-') {
            DrawPlainEdge(x, y, slot);
        }
    }
}

void DrawPileFile(const QString& path) {
    platform::OpenForInput(path, kPileFileNumber);
    while (!platform::AtEndOfFile(kPileFileNumber)) {
        platform::InputField(kPileFileNumber, TileCol);
        platform::InputField(kPileFileNumber, TileRow);
        platform::InputField(kPileFileNumber, EdgeCodes);
        const std::int16_t x = Checked16(Checked16(TileCol * kColumnStep, "x") + OriginX, "x");
        const std::int16_t y = Checked16(Checked16(TileRow * kRowStep, "y") + OriginY, "y");
        DrawTile(x, y, EdgeCodes);
    }
    platform::CloseFile(kPileFileNumber);
}

} // namespace kortiva::Module1
