#pragma once

#include <cstdint>
#include <string>

namespace kortiva::Module1 {

// The grid origin: canvas position of the centre of the tile at column 0, row 0. Every
// activation of the main window sets it to 50, 50.
inline std::int16_t OriginX = 0;
inline std::int16_t OriginY = 0;

// The record being drawn by the import run; after a run they hold the last values read.
inline std::int16_t TileCol = 0;
inline std::int16_t TileRow = 0;
inline std::string EdgeCodes; // UTF-8

} // namespace kortiva::Module1
