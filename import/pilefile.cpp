#include "import/pilefile.h"

#include "import/modulevariables.h"
#include "platform/canvas.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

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

// The edge kind of each ASCII byte: m and f count as M and F; only the hyphen itself is plain.
// Bytes from 0x80 on, which begin or continue a character of several bytes, are kNotAscii.
constexpr unsigned char kNotAscii = 0x80;
constexpr std::array<unsigned char, 256> kKindOfByte = [] {
    std::array<unsigned char, 256> kinds{};
    kinds['M'] = kinds['m'] = static_cast<unsigned char>(EdgeKind::Male);
    kinds['F'] = kinds['f'] = static_cast<unsigned char>(EdgeKind::Female);
    kinds['-'] = static_cast<unsigned char>(EdgeKind::Plain);
    for (std::size_t byte = 0x80; byte < kinds.size(); ++byte)
        kinds[byte] = kNotAscii;
    return kinds;
}();

// Bytes in the longest UTF-8 character: no character takes more, whatever the text.
constexpr std::size_t kLongestCharacter = 4;

// The kinds of the first kSlotCount characters, None past the end of the text, when the text is
// ASCII as far as they go: the common codes, a byte a character. False otherwise.
bool AsciiKinds(std::string_view codes, std::array<EdgeKind, kSlotCount>& kinds) {
    const std::size_t reach = std::min(codes.size(), std::size_t{kSlotCount});
    unsigned char seen = 0;
#pragma GCC unroll 6
    for (std::size_t at = 0; at < kSlotCount; ++at) {
        // Past the end of the text a NUL, which names no edge.
        const auto byte = at < reach ? static_cast<unsigned char>(codes[at]) : 0;
        const unsigned char kind = kKindOfByte[byte];
        seen |= kind;
        kinds[at] = static_cast<EdgeKind>(kind);
    }
    return (seen & kNotAscii) == 0;
}

// A tile's glyphs slot by slot, empty for None, and the id of that set.
struct TileGlyphs {
    std::array<platform::Chain, kSlotCount> chains;
    int setId;
};

template <std::size_t... Slot>
TileGlyphs GlyphsOf(const std::array<EdgeKind, kSlotCount>& kinds, std::index_sequence<Slot...>) {
    // The split gives no kind beyond the table's.
    return {{kGlyphChains[Slot][static_cast<std::size_t>(kinds[Slot])]...},
            (GlyphSetId(kinds[Slot], static_cast<int>(Slot)) | ...)};
}

// Text that is not ASCII as far as the slots go: character by character.
EdgeCodeList SplitCharacters(std::string_view codes) {
    EdgeCodeList list;
    list.codes = codes;
    std::size_t at = 0;
    while (at < codes.size() && list.count < kSlotCount) {
        const auto lead = static_cast<unsigned char>(codes[at]);
        std::size_t end = at + 1;
        while (end < codes.size() && end - at < kLongestCharacter && IsContinuationByte(codes[end]))
            ++end;
        list.kinds[static_cast<std::size_t>(list.count)] =
            lead < 0x80 ? static_cast<EdgeKind>(kKindOfByte[lead]) : EdgeKind::None;
        ++list.count;
        at = end;
        list.bounds[static_cast<std::size_t>(list.count)] = static_cast<std::uint8_t>(at);
    }
    for (std::size_t slot = static_cast<std::size_t>(list.count) + 1; slot <= kSlotCount; ++slot)
        list.bounds[slot] = static_cast<std::uint8_t>(at);
    list.more = at < codes.size();
    return list;
}

} // namespace

CentreOverflow::CentreOverflow(char axis, platform::Position where)
    : std::overflow_error(std::string("cell centre ") + axis + " out of range"), mAxis(axis),
      mWhere(where) {}

CellCentre ReadRecord(platform::FieldReader& reader, RecordField* reading) {
    return ReadRecord(reader, TileCol, TileRow, EdgeCodes, reading);
}

CellCentre ReadRecord(platform::FieldReader& reader, std::int16_t& column, std::int16_t& row,
                      std::string& codes, RecordField* reading) {
    RecordField ignored;
    RecordField& field = reading ? *reading : ignored;
    field = RecordField::Column;
    reader.Read(column);
    const platform::Position columnStart = reader.FieldStart();
    field = RecordField::Row;
    reader.Read(row);
    const platform::Position rowStart = reader.FieldStart();
    field = RecordField::EdgeCodes;
    reader.Read(codes);
    return {Centre(column, kColumnStep, OriginX, 'x', columnStart),
            Centre(row, kRowStep, OriginY, 'y', rowStart)};
}

void DrawPile(platform::FieldReader& reader) {
    while (!reader.AtEnd()) {
        const CellCentre centre = ReadRecord(reader, TileCol, TileRow, EdgeCodes);
        DrawTile(centre.x, centre.y, EdgeCodes);
    }
}

EdgeCodeList SplitEdgeCodes(std::string_view codes) {
    static constexpr std::array<std::array<std::uint8_t, kSlotCount + 1>, kSlotCount + 1>
        kAsciiBounds = [] {
            std::array<std::array<std::uint8_t, kSlotCount + 1>, kSlotCount + 1> bounds{};
            for (std::size_t count = 0; count <= kSlotCount; ++count) {
                for (std::size_t slot = 0; slot <= kSlotCount; ++slot)
                    bounds[count][slot] = static_cast<std::uint8_t>(std::min(slot, count));
            }
            return bounds;
        }();
    EdgeCodeList list;
    if (!AsciiKinds(codes, list.kinds))
        return SplitCharacters(codes);
    const std::size_t reach = std::min(codes.size(), std::size_t{kSlotCount});
    list.codes = codes;
    list.bounds = kAsciiBounds[reach];
    list.count = static_cast<int>(reach);
    list.more = codes.size() > reach;
    return list;
}

void DrawTile(std::int16_t x, std::int16_t y, std::string_view codes) {
    // Most tiles of a set spread far and wide lie wholly off the canvas: they cost one test.
    platform::Canvas* const canvas = platform::RegisteredCanvas();
    if (canvas == nullptr ||
        !canvas->Shows(x - kGlyphReachX, y - kGlyphReachY, x + kGlyphReachX, y + kGlyphReachY))
        return;
    std::array<EdgeKind, kSlotCount> kinds;
    if (!AsciiKinds(codes, kinds))
        kinds = SplitCharacters(codes).kinds;
    // Handed over together under the id of their kinds, so that the canvas draws the whole tile
    // at once from what it kept of the first tile of those kinds.
    const TileGlyphs glyphs = GlyphsOf(kinds, std::make_index_sequence<kSlotCount>());
    canvas->DrawChains(x, y, glyphs.chains, glyphs.setId);
}

} // namespace kortiva::Module1
