#pragma once

#include "platform/sequentialinput.h"

#include <QString>

#include <cstdint>
#include <stdexcept>
#include <string_view>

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

// Reads the next record's three fields into TileCol, TileRow and EdgeCodes, and computes its cell
// centre from them and the grid origin in 16-bit arithmetic. Throws platform::InputError for a
// field that cannot be read and CentreOverflow.
CellCentre ReadRecord(platform::FieldReader& reader);

// The record loop: reads record after record to the end of the text and draws the tile of each.
// The first failure throws; what was drawn before it stays.
void DrawPile(platform::FieldReader& reader);

// Opens the pile file as file kPileFileNumber, runs the record loop on it and closes it. Any
// failure throws and leaves the file open and what was drawn so far in place; the caller's trap
// closes all files.
void DrawPileFile(const QString& path);

// Draws the edges of the tile centred at (x, y) as the record loop does: the first six characters
// of the UTF-8 edge codes name the slots in order, M or m male, F or f female, - plain; any other
// character draws nothing.
void DrawTile(std::int16_t x, std::int16_t y, std::string_view codes);

} // namespace kortiva::Module1
