#include "import/pilefile.h"

#include "import/modulevariables.h"
#include "platform/canvas.h"

#include <algorithm>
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
    // m and f count as M and F; only the hyphen itself is plain.
    static constexpr std::array<EdgeKind, 128> kKindOf = [] {
        std::array<EdgeKind, 128> kinds{};
        kinds['M'] = kinds['m'] = EdgeKind::Male;
        kinds['F'] = kinds['f'] = EdgeKind::Female;
        kinds['-'] = EdgeKind::Plain;
        return kinds;
    }();
    EdgeCodeList list;
    // The common codes, ASCII as far as the slots go: a byte a character.
    const std::size_t reach = std::min(codes.size(), std::size_t{kSlotCount});
    if (std::all_of(codes.begin(), codes.begin() + static_cast<std::ptrdiff_t>(reach),
                    [](char code) { return static_cast<unsigned char>(code) < 0x80; })) {
        for (std::size_t at = 0; at < reach; ++at) {
            list.characters[at] = codes.substr(at, 1);
            list.kinds[at] = kKindOf[static_cast<unsigned char>(codes[at])];
        }
        list.count = static_cast<int>(reach);
        list.more = codes.size() > reach;
        return list;
    }
    std::size_t at = 0;
    while (at < codes.size() && list.count < kSlotCount) {
        const auto lead = static_cast<unsigned char>(codes[at]);
        // A character of several bytes takes one slot; only ASCII ones can name an edge.
        std::size_t end = at + 1;
        while (end < codes.size() && IsContinuationByte(codes[end]))
            ++end;
        list.characters[list.count] = std::string_view(codes.data() + at, end - at);
        list.kinds[list.count] = lead < 0x80 ? kKindOf[lead] : EdgeKind::None;
        ++list.count;
        at = end;
    }
    list.more = at < codes.size();
    return list;
}

void DrawTile(std::int16_t x, std::int16_t y, std::string_view codes) {
    // Most tiles of a set spread far and wide lie wholly off the canvas: they cost one test.
    platform::Canvas* const canvas = platform::RegisteredCanvas();
    if (canvas == nullptr ||
        !canvas->Shows(x - kGlyphReachX, y - kGlyphReachY, x + kGlyphReachX, y + kGlyphReachY))
        return;
    // The glyphs slot by slot, handed over together so that the canvas can draw the whole tile at
    // once.
    const EdgeCodeList list = SplitEdgeCodes(codes);
    std::array<platform::Chain, kSlotCount> glyphs;
    std::size_t count = 0;
    for (int slot = 0; slot < list.count; ++slot) {
        if (const platform::Chain chain = GlyphChain(list.kinds[slot], slot); !chain.empty())
            glyphs[count++] = chain;
    }
    canvas->DrawChains(x, y, std::span(glyphs.data(), count));
}

} // namespace kortiva::Module1
