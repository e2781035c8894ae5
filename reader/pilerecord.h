#pragma once

#include "grid/grid.h"
#include "reader/fieldreader.h"

#include <array>
#include <cstdint>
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

// Reads the next record's three fields into `column`, `row` and `codes`, and computes its cell
// centre from them and `origin` in 16-bit arithmetic. Throws InputError for a field that cannot
// be read and CentreOverflow. When `reading` is given it names the field being read, so that a
// caller can tell which field an InputError struck.
grid::CellCentre ReadRecord(FieldReader& reader, std::int16_t& column, std::int16_t& row,
                            std::string& codes, grid::CellCentre origin,
                            RecordField* reading = nullptr);

// The edge codes of one tile: the first grid::kSlotCount characters of the UTF-8 text, slot by
// slot, each with the edge it names: M or m male, F or f female, - plain, any other character none.
struct EdgeCodeList {
    std::string_view codes; // the whole text
    // The character of slot i runs from byte bounds[i] to bounds[i + 1] of the text; past its end
    // they stand at the end of the last character. Six characters of UTF-8 end within 24 bytes.
    std::array<std::uint8_t, grid::kSlotCount + 1> bounds{};
    std::array<grid::EdgeKind, grid::kSlotCount> kinds{}; // None past the end of the text
    int count = 0;                                        // characters present, at most six
    bool more = false;                                    // characters follow the sixth

    // Empty past the end of the text.
    std::string_view Character(int slot) const {
        const auto at = static_cast<std::size_t>(slot);
        return codes.substr(bounds[at], std::size_t{bounds[at + 1]} - bounds[at]);
    }
    // What follows the sixth character.
    std::string_view Rest() const { return codes.substr(bounds[grid::kSlotCount]); }
};
// A character is a byte and the continuation bytes (10xxxxxx) after it, at most three, as in
// UTF-8; only ASCII ones name an edge.
EdgeCodeList SplitEdgeCodes(std::string_view codes);

// The kinds that the first grid::kSlotCount characters name, as SplitEdgeCodes gives them.
std::array<grid::EdgeKind, grid::kSlotCount> KindsOf(std::string_view codes);

} // namespace kortiva::reader
