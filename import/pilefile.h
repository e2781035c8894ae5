#pragma once

#include "reader/fieldreader.h"

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace kortiva::Module1 {

// The file number under which the import run reads its pile file.
inline constexpr int kPileFileNumber = 1;

// The record loop: reads record after record into TileCol, TileRow and EdgeCodes to the end of
// the text, and draws the tile of each at its cell centre from the grid origin (OriginX,
// OriginY). The first failure throws (reader::InputError, reader::CentreOverflow); what was
// drawn before it stays.
void DrawPile(reader::FieldReader& reader);

// Opens the pile file as file kPileFileNumber, runs the record loop on it and closes it. Any
// failure throws and leaves the file open and what was drawn so far in place; the caller's trap
// closes all files.
void DrawPileFile(const std::filesystem::path& path);

// Draws the edges of the tile centred at (x, y) that its edge codes name, slot by slot, as the
// record loop does.
void DrawTile(std::int16_t x, std::int16_t y, std::string_view codes);

} // namespace kortiva::Module1
