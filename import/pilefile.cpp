#include "import/pilefile.h"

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

CellCentre ReadRecord(platform::FieldReader& reader, RecordField* reading) {
    RecordField ignored;
    RecordField& field = reading ? *reading : ignored;
    field = RecordField::Column;
    reader.Read(TileCol);
    const platform::Position column = reader.FieldStart();
    field = RecordField::Row;
    reader.Read(TileRow);
    const platform::Position row = reader.FieldStart();
    field = RecordField::EdgeCodes;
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

EdgeCodeList SplitEdgeCodes(std::string_view codes) {
    EdgeCodeList list;
    std::size_t at = 0;
    while (at < codes.size() && list.count < kSlotCount) {
        // A character of several bytes takes one slot; only ASCII ones can name an edge.
        std::size_t end = at + 1;
        while (end < codes.size() && IsContinuationByte(codes[end]))
            ++end;
        const std::string_view character = codes.substr(at, end - at);
        list.characters[list.count] = character;
        // m and f count as M and F; only the hyphen itself is plain.
        if (character == "M" || character == "m")
            list.kinds[list.count] = EdgeKind::Male;
        else if (character == "F" || character == "f")
            list.kinds[list.count] = EdgeKind::Female;
        else if (character == "-")
            list.kinds[list.count] = EdgeKind::Plain;
        ++list.count;
        at = end;
    }
    list.more = at < codes.size();
    return list;
}

void DrawTile(std::int16_t x, std::int16_t y, std::string_view codes) {
    const EdgeCodeList list = SplitEdgeCodes(codes);
    for (int slot = 0; slot < list.count; ++slot)
        DrawEdge(list.kinds[slot], x, y, static_cast<std::int16_t>(slot));
}

} // namespace kortiva::Module1
