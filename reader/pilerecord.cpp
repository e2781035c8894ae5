#include "reader/pilerecord.h"

#include <algorithm>
#include <cstddef>
#include <string>

namespace kortiva::reader {
namespace {

using grid::EdgeKind;
using grid::kSlotCount;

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

std::int16_t Centre(std::int16_t index, int step, std::int16_t origin, char axis,
                    const Position& field) {
    const std::optional<std::int16_t> centre = grid::CentreCoordinate(index, step, origin);
    if (!centre)
        throw CentreOverflow(axis, field);
    return *centre;
}

} // namespace

CentreOverflow::CentreOverflow(char axis, Position where)
    : std::overflow_error(std::string("cell centre ") + axis + " out of range"), mAxis(axis),
      mWhere(where) {}

grid::CellCentre ReadRecord(FieldReader& reader, std::int16_t& column, std::int16_t& row,
                            std::string& codes, grid::CellCentre origin, RecordField* reading) {
    RecordField ignored;
    RecordField& field = reading ? *reading : ignored;
    field = RecordField::Column;
    reader.Read(column);
    const Position columnStart = reader.FieldStart();
    field = RecordField::Row;
    reader.Read(row);
    const Position rowStart = reader.FieldStart();
    field = RecordField::EdgeCodes;
    reader.Read(codes);
    return {Centre(column, grid::kColumnStep, origin.x, 'x', columnStart),
            Centre(row, grid::kRowStep, origin.y, 'y', rowStart)};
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

std::array<EdgeKind, kSlotCount> KindsOf(std::string_view codes) {
    std::array<EdgeKind, kSlotCount> kinds;
    if (!AsciiKinds(codes, kinds))
        kinds = SplitCharacters(codes).kinds;
    return kinds;
}

} // namespace kortiva::reader
