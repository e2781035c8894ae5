#include "import/pilefile.h"

#include "drawing/edgeglyphs.h"
#include "import/modulevariables.h"

#include <cstdint>
#include <limits>
#include <string>

namespace kortiva::Module1 {
namespace {

constexpr std::int16_t kColumnStep = 17;
constexpr std::int16_t kRowStep = 30;

// Centres are 16-bit values: any product or sum outside that range is an overflow failure.
std::int16_t Checked16(int value, char axis, const platform::Position& field) {
    if (value < std::numeric_limits<std::int16_t>::min() ||
        value > std::numeric_limits<std::int16_t>::max())
        throw CentreOverflow(axis, field);
    return static_cast<std::int16_t>(value);
}

std::int16_t Centre(std::int16_t index, std::int16_t step, std::int16_t origin, char axis,
                    const platform::Position& field) {
    return Checked16(Checked16(index * step, axis, field) + origin, axis, field);
}

bool IsContinuationByte(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

} // namespace

CentreOverflow::CentreOverflow(char axis, platform::Position where)
    : std::overflow_error(std::string("cell centre ") + axis + " out of range"), mAxis(axis),
      mWhere(where) {}

CellCentre ReadRecord(platform::FieldReader& reader) {
    reader.Read(TileCol);
    const platform::Position column = reader.FieldStart();
    reader.Read(TileRow);
    const platform::Position row = reader.FieldStart();
    reader.Read(EdgeCodes);
    return {Centre(TileCol, kColumnStep, OriginX, 'x', column),
            Centre(TileRow, kRowStep, OriginY, 'y', row)};
}

void DrawPile(platform::FieldReader& reader) {
    while (!reader.AtEnd()) {
        const CellCentre centre = ReadRecord(reader);
        DrawTile(centre.x, centre.y, EdgeCodes);
    }
}

void DrawPileFile(const QString& path) {
    platform::OpenForInput(path, kPileFileNumber);
    DrawPile(platform::InputFile(kPileFileNumber));
    platform::CloseFile(kPileFileNumber);
}

void DrawTile(std::int16_t x, std::int16_t y, std::string_view codes) {
    // Slot by slot through the characters; only ASCII ones can name an edge, so a character of
    // several bytes takes its slot and draws nothing.
    std::int16_t slot = 0;
    for (std::size_t at = 0; at < codes.size() && slot < kSlotCount; ++at) {
        const char code = codes[at];
        if (IsContinuationByte(code))
            continue;
        // Three separate tests, as the codes are read: m and f count as M and F, only the hyphen
        // itself is plain.
        if (code == 'M' || code == 'm')
            DrawMaleEdge(x, y, slot);
        if (code == 'F' || code == 'f')
            DrawFemaleEdge(x, y, slot);
        if (code == '-')
            DrawPlainEdge(x, y, slot);
        ++slot;
    }
}

} // namespace kortiva::Module1
