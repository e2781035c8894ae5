#pragma once

#include "drawing/edgeglyphs.h"
#include "platform/sequentialinput.h"

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

class QString;

namespace kortiva::Module1 {

// The file number under which the import run reads its pile file.
inline constexpr int kPileFileNumber = 1;

// A cell centre outside the 16-bit range: "cell centre x out of range" when the column (and the
// origin) put x there, "cell centre y out of range" for the row.
class CentreOverflow : public std::overflow_error {
public:
    CentreOverflow(char axis, platform::Position where);

    char Axis() const noexcept { return mAxis; }
    // Where the column field (for x) or the row field (for y) begins.
    const platform::Position& Where() const noexcept { return mWhere; }

private:
    char mAxis;
    platform::Position mWhere;
};

struct CellCentre {
    std::int16_t x;
    std::int16_t y;
};

// The fields of a record, in the order they are read.
enum class RecordField : unsigned char { Column, Row, EdgeCodes };

// Reads the next record's three fields into TileCol, TileRow and EdgeCodes, and computes its cell
// centre from them and the grid origin in 16-bit arithmetic. Throws platform::InputError for a
// field that cannot be read and CentreOverflow. When `reading` is given it names the field being
// read, so that a caller can tell which field an InputError struck.
CellCentre ReadRecord(platform::FieldReader& reader, RecordField* reading = nullptr);
// The same into variables of the caller's: readers on other threads, or beside the import.
CellCentre ReadRecord(platform::FieldReader& reader, std::int16_t& column, std::int16_t& row,
                      std::string& codes, RecordField* reading = nullptr);

// The record loop: reads record after record to the end of the text and draws the tile of each.
// The first failure throws; what was drawn before it stays.
void DrawPile(platform::FieldReader& reader);

// Opens the pile file as file kPileFileNumber, runs the record loop on it and closes it. Any
// failure throws and leaves the file open and what was drawn so far in place; the caller's trap
// closes all files.
void DrawPileFile(const QString& path);

// The edge codes of one tile: the first kSlotCount characters of the UTF-8 text, slot by slot,
// each with the edge it names: M or m male, F or f female, - plain, any other character none.
struct EdgeCodeList {
    std::string_view codes; // the whole text
    // The character of slot i runs from byte bounds[i] to bounds[i + 1] of the text; past its end
    // they stand at the end of the last character. Six characters of UTF-8 end within 24 bytes.
    std::array<std::uint8_t, kSlotCount + 1> bounds{};
    std::array<EdgeKind, kSlotCount> kinds{}; // None past the end of the text
    int count = 0;                            // characters present, at most six
    bool more = false;                        // characters follow the sixth

    // Empty past the end of the text.
    std::string_view Character(int slot) const {
        const auto at = static_cast<std::size_t>(slot);
        return codes.substr(bounds[at], std::size_t{bounds[at + 1]} - bounds[at]);
    }
    // What follows the sixth character.
    std::string_view Rest() const { return codes.substr(bounds[kSlotCount]); }
};
// A character is a byte and the continuation bytes (10xxxxxx) after it, at most three, as in
// UTF-8; only ASCII ones name an edge.
EdgeCodeList SplitEdgeCodes(std::string_view codes);

// Draws the edges of the tile centred at (x, y) that its edge codes name, slot by slot, as the
// record loop does.
void DrawTile(std::int16_t x, std::int16_t y, std::string_view codes);

} // namespace kortiva::Module1
