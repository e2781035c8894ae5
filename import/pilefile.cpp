#include "import/pilefile.h"

#include "drawing/edgeglyphs.h"
#include "import/modulevariables.h"
#include "platform/sequentialinput.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <stdexcept>

namespace kortiva::Module1 {

namespace {

constexpr std::int16_t ColumnStep = 17;
constexpr std::int16_t RowStep = 30;
constexpr std::size_t SlotCount = 6;

// Centres are 16-bit values: any product or sum outside that range is an overflow failure.
std::int16_t Checked16(int value) {
    if (value < std::numeric_limits<std::int16_t>::min() ||
        value > std::numeric_limits<std::int16_t>::max()) {
        throw std::overflow_error("Overflow");
    }
    return static_cast<std::int16_t>(value);
}

// Only the ASCII letters: a full Unicode mapping would turn characters such as the "ff"
// ligature into an 'F'.
char32_t UpperCaseAscii(char32_t code) {
    return code >= U'a' && code <= U'z' ? code - (U'a' - U'A') : code;
}

void DrawTile(std::int16_t x, std::int16_t y, const std::u32string& codes) {
    const std::size_t codeCount = std::min(codes.size(), SlotCount);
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

} // namespace

void DrawPileFile(const QString& path) {
    platform::OpenForInput(path, PileFileNumber);
    while (!platform::AtEndOfFile(PileFileNumber)) {
        platform::InputField(PileFileNumber, TileCol);
        platform::InputField(PileFileNumber, TileRow);
        platform::InputField(PileFileNumber, EdgeCodes);
        const std::int16_t x = Checked16(Checked16(TileCol * ColumnStep) + OriginX);
        const std::int16_t y = Checked16(Checked16(TileRow * RowStep) + OriginY);
        DrawTile(x, y, EdgeCodes);
    }
    platform::CloseFile(PileFileNumber);
}

} // namespace kortiva::Module1
