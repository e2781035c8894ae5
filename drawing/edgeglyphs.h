#pragma once

#include "platform/canvas.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace kortiva::Module1 {

// A cell has six edge slots, clockwise from the upper-left edge: 0 upper-left, 1 upper-right,
// 2 right, 3 lower-right, 4 lower-left, 5 left.
inline constexpr int kSlotCount = 6;

// Every glyph of a cell lies within this many pixels of its centre, across and up or down.
inline constexpr int kGlyphReachX = 22;
inline constexpr int kGlyphReachY = 21;

// Each draws the glyph of one edge slot of the cell centred at (x, y) on the registered canvas,
// one DrawSegment per segment, in chain order. Any other slot, or no registered canvas, draws
// nothing.
void DrawMaleEdge(std::int16_t x, std::int16_t y, std::int16_t slot);
void DrawFemaleEdge(std::int16_t x, std::int16_t y, std::int16_t slot);
void DrawPlainEdge(std::int16_t x, std::int16_t y, std::int16_t slot);

enum class EdgeKind : unsigned char { None, Male, Female, Plain };
inline constexpr int kEdgeKinds = 4;

// The glyph routine of that kind; None draws nothing.
void DrawEdge(EdgeKind kind, std::int16_t x, std::int16_t y, std::int16_t slot);

// The chains that the glyph routines draw, by slot and kind, as offsets from the cell centre: six
// points for a male or female edge, two for a plain one; None's are empty.
extern const std::array<std::array<platform::Chain, kEdgeKinds>, kSlotCount> kGlyphChains;

// The chain that the glyph routine of that kind draws for the slot; empty for None or a slot
// outside 0 to 5. Inline, as every tile drawn looks up six.
inline platform::Chain GlyphChain(EdgeKind kind, int slot) noexcept {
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
static_assert(1 << (2 * kSlotCount) <= platform::kChainSetIds);

} // namespace kortiva::Module1
