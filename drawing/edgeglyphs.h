#pragma once

#include "drawing/canvas.h"
#include "grid/grid.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace kortiva::Module1 {

using grid::EdgeKind;
using grid::kEdgeKinds;
using grid::kSlotCount;

// Every glyph of a cell lies within this many pixels of its centre, across and up or down.
inline constexpr int kGlyphReachX = 22;
inline constexpr int kGlyphReachY = 21;

// Each draws the glyph of one edge slot of the cell centred at (x, y) on the registered canvas,
// one DrawSegment per segment, in chain order. Any other slot, or no registered canvas, draws
// nothing.
void DrawMaleEdge(std::int16_t x, std::int16_t y, std::int16_t slot);
void DrawFemaleEdge(std::int16_t x, std::int16_t y, std::int16_t slot);
void DrawPlainEdge(std::int16_t x, std::int16_t y, std::int16_t slot);

// The glyph routine of that kind; None draws nothing.
void DrawEdge(EdgeKind kind, std::int16_t x, std::int16_t y, std::int16_t slot);

// The chains that the glyph routines draw, by slot and kind, as offsets from the cell centre: six
// points for a male or female edge, two for a plain one; None's are empty.
extern const std::array<std::array<drawing::Chain, kEdgeKinds>, kSlotCount> kGlyphChains;

// The chain that the glyph routine of that kind draws for the slot; empty for None or a slot
// outside 0 to 5. Inline, as every tile drawn looks up six.
inline drawing::Chain GlyphChain(EdgeKind kind, int slot) noexcept {
    const auto column = static_cast<std::size_t>(kind);
    if (slot < 0 || slot >= kSlotCount || column >= kEdgeKinds)
        return {};
    return kGlyphChains[static_cast<std::size_t>(slot)][column];
}

// Glyphs drawn together go to the canvas as one set of chains (Canvas::DrawChains) under the
// bitwise or of this for each slot: its kind in two bits, slot 0 lowest.
constexpr int GlyphSetId(EdgeKind kind, int slot) noexcept {
    return static_cast<int>(kind) << (2 * slot);
}
static_assert(1 << (2 * kSlotCount) <= drawing::kChainSetIds);

} // namespace kortiva::Module1
