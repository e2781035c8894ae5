#pragma once

#include <QString>

#include <cstdint>
#include <string_view>

namespace kortiva::Module1 {

// The file number under which the import run reads its pile file.
inline constexpr int kPileFileNumber = 1;

// Opens the pile file as file kPileFileNumber, draws the tile of every record through the glyph
// routines (centres from TileCol, TileRow and the grid origin) and closes it. Any failure throws
// and leaves the file open and what was drawn so far in place; the caller's trap closes all files.
// A field that cannot be read throws platform::InputError; a centre outside the 16-bit range
// throws std::overflow_error "cell centre x out of range" (or y).
void DrawPileFile(const QString& path);

// Draws the edges of the tile centred at (x, y) as the record loop does: the first six edge codes
// name the slots in order, M or m male, F or f female, - plain; any other code draws nothing.
void DrawTile(std::int16_t x, std::int16_t y, std::u32string_view codes);

} // namespace kortiva::Module1
