#pragma once

#include "grid/grid.h"
#include "reader/fieldreader.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kortiva::reader {

// A cell centre outside the 16-bit range: "cell centre x out of range" when the column (and the
// origin) put x there, "cell centre y out of range" for the row.
class CentreOverflow : public std::overflow_error {
public:
    CentreOverflow(char axis, Position where);

    char Axis() const noexcept { return mAxis; }
    // Where the column field (for x) or the row field (for y) begins.
    const Position& Where() const noexcept { return mWhere; }

private:
    char mAxis;
    Position mWhere;
};

// The fields of a record, in the order they are read.
enum class RecordField : unsigned char { Column, Row, EdgeCodes };

// Reads the next record's three fields into `column`, `row` and `codes` (a std::string, or a
// std::string_view valid until the next read), and computes its cell centre from them and
// `origin` in 16-bit arithmetic. Throws InputError for a field that cannot be read and
// CentreOverflow. `reading` names the field being read, so that a caller can tell which field an
// InputError struck. Inline, as every record read calls it.
template <class Text>
grid::CellCentre ReadRecord(FieldReader& reader, std::int16_t& column, std::int16_t& row,
                            Text& codes, grid::CellCentre origin, RecordField& reading) {
    Position columnStart;
    Position rowStart;
    std::string_view plain;
    if (reader.TryReadPlainRecord(column, row, plain, columnStart, rowStart)) {
        codes = plain;
    } else {
        reading = RecordField::Column;
        reader.Read(column);
        columnStart = reader.FieldStart();
        reading = RecordField::Row;
        reader.Read(row);
        rowStart = reader.FieldStart();
        reading = RecordField::EdgeCodes;
        reader.Read(codes);
    }
    const std::optional<std::int16_t> x =
        grid::CentreCoordinate(column, grid::kColumnStep, origin.x);
    if (!x)
        throw CentreOverflow('x', columnStart);
    const std::optional<std::int16_t> y = grid::CentreCoordinate(row, grid::kRowStep, origin.y);
    if (!y)
        throw CentreOverflow('y', rowStart);
    return {*x, *y};
}

// The edge codes of one tile: the first grid::kSlotCount characters of the UTF-8 text, slot by
// slot, each with the edge it names: M or m male, F or f female, - plain, any other character
// none. A character is a byte and the continuation bytes (10xxxxxx) after it, at most three, as
// in UTF-8; only ASCII ones name an edge.
struct EdgeCodeList {
    std::string_view codes; // the whole text
    grid::EdgeKinds kinds;  // None past the end of the text
    int count = 0;          // characters present, at most six
    bool more = false;      // characters follow the sixth

    // The character of a slot; empty past the end of the text.
    std::string_view Character(int slot) const;
    // What follows the sixth character.
    std::string_view Rest() const;
};

// The edge code written for each edge kind, by grid::EdgeKind: M male, F female, - plain; the
// lower-case letters read as the upper-case ones. None has no code of its own ('?'): any other
// character stands for it.
inline constexpr std::array<char, grid::kEdgeKinds> kEdgeCodes = {'?', 'M', 'F', '-'};

// The six edge codes that name the kinds, slot by slot.
std::string EdgeCodesOf(grid::EdgeKinds kinds);

namespace detail {

// The edge kind of each ASCII byte; kNotAscii for the bytes from 0x80 on, which begin or continue
// a character of several bytes.
inline constexpr unsigned char kNotAscii = 0x80;
inline constexpr std::array<unsigned char, 256> kKindOfByte = [] {
    std::array<unsigned char, 256> kinds{};
    for (int kind = 1; kind < grid::kEdgeKinds; ++kind) {
        const auto code = static_cast<unsigned char>(kEdgeCodes[static_cast<std::size_t>(kind)]);
        kinds[code] = static_cast<unsigned char>(kind);
        if (code >= 'A' && code <= 'Z')
            kinds[code - 'A' + 'a'] = static_cast<unsigned char>(kind);
    }
    for (std::size_t byte = 0x80; byte < kinds.size(); ++byte)
        kinds[byte] = kNotAscii;
    return kinds;
}();

} // namespace detail

EdgeCodeList SplitEdgeCodes(std::string_view codes);

// The kinds that the first grid::kSlotCount characters name, as SplitEdgeCodes gives them.
// Inline, as every record read calls it: most edge codes are six ASCII characters.
inline grid::EdgeKinds KindsOf(std::string_view codes) {
    if (codes.size() < grid::kSlotCount) [[unlikely]]
        return SplitEdgeCodes(codes).kinds;
    unsigned bits = 0;
    unsigned seen = 0;
#pragma GCC unroll 6
    for (int slot = 0; slot < grid::kSlotCount; ++slot) {
        const unsigned kind = detail::kKindOfByte[static_cast<unsigned char>(codes[slot])];
        seen |= kind;
        bits |= kind << (grid::EdgeKinds::kBitsPerSlot * slot);
    }
    if (seen & detail::kNotAscii) [[unlikely]]
        return SplitEdgeCodes(codes).kinds;
    return grid::EdgeKinds::FromBits(static_cast<std::uint16_t>(bits));
}

} // namespace kortiva::reader
