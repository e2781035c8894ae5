#pragma once

#include <QString>

namespace kortiva::Module1 {

// The file number under which the import run reads its pile file.
inline constexpr int PileFileNumber = 1;

// Opens the pile file as file PileFileNumber, draws the tile of every record through the glyph
// routines (centres from TileCol, TileRow and the grid origin) and closes it. Any failure throws
// and leaves the file open and what was drawn so far in place; the caller's trap closes all files.
void DrawPileFile(const QString& path);

} // namespace kortiva::Module1
