#pragma once

#include "platform/segmentsurface.h"

#include <cstdint>

namespace kortiva::Module1 {

// Where the glyph routines draw: the main window's canvas in the program. Null draws nothing.
void SetGlyphSurface(platform::SegmentSurface* surface) noexcept;

// Each draws the glyph of one edge slot (0 upper-left, 1 upper-right, 2 right, 3 lower-right,
// 4 lower-left, 5 left) of the cell centred at (x, y), one DrawSegment per segment, in chain
// order. Any other slot draws nothing.
void DrawMaleEdge(std::int16_t x, std::int16_t y, std::int16_t slot);
void DrawFemaleEdge(std::int16_t x, std::int16_t y, std::int16_t slot);
void DrawPlainEdge(std::int16_t x, std::int16_t y, std::int16_t slot);

} // namespace kortiva::Module1
