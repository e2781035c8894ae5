#include "drawing/edgeglyphs.h"

#include "drawing/canvas.h"

#include <array>
#include <cstddef>

namespace kortiva::Module1 {

namespace {

// Chain points are offsets from the cell centre, in canvas pixels.
using Offset = drawing::ChainOffset;

template <std::size_t PointCount>
using GlyphTable = std::array<std::array<Offset, PointCount>, kSlotCount>;

// One row per slot: upper-left, upper-right, right, lower-right, lower-left, left. The vertical
// edges end at dy = 11, one pixel below the lower vertices, because the canvas does not paint a
// segment's end pixel and the edge must still reach the vertex pixel.
constexpr GlyphTable<6> kMaleGlyphs{{
    {{{0, -20}, {-6, -17}, {-9, -21}, {-14, -18}, {-11, -14}, {-17, -10}}},
    {{{0, -20}, {6, -17}, {9, -21}, {14, -18}, {11, -14}, {17, -10}}},
    {{{17, -10}, {17, -3}, {22, -3}, {22, 3}, {17, 3}, {17, 11}}},
    {{{0, 20}, {6, 17}, {9, 21}, {14, 18}, {11, 14}, {17, 10}}},
    {{{0, 20}, {-6, 17}, {-9, 21}, {-14, 18}, {-11, 14}, {-17, 10}}},
    {{{-17, -10}, {-17, -3}, {-22, -3}, {-22, 3}, {-17, 3}, {-17, 11}}},
}};

constexpr GlyphTable<6> kFemaleGlyphs{{
    {{{0, -20}, {-6, -17}, {-4, -12}, {-9, -9}, {-11, -14}, {-17, -10}}},
    {{{0, -20}, {6, -17}, {4, -12}, {9, -9}, {11, -14}, {17, -10}}},
    {{{17, -10}, {17, -3}, {12, -3}, {12, 3}, {17, 3}, {17, 11}}},
    {{{0, 20}, {6, 17}, {4, 12}, {9, 9}, {11, 14}, {17, 10}}},
    {{{0, 20}, {-6, 17}, {-4, 12}, {-9, 9}, {-11, 14}, {-17, 10}}},
    {{{-17, -10}, {-17, -3}, {-12, -3}, {-12, 3}, {-17, 3}, {-17, 11}}},
}};

constexpr GlyphTable<2> kPlainGlyphs{{
    {{{0, -20}, {-17, -10}}},
    {{{0, -20}, {17, -10}}},
    {{{17, -10}, {17, 11}}},
    {{{0, 20}, {17, 10}}},
    {{{0, 20}, {-17, 10}}},
    {{{-17, -10}, {-17, 11}}},
}};

} // namespace

constexpr std::array<std::array<drawing::Chain, kEdgeKinds>, kSlotCount> kGlyphChains = [] {
    std::array<std::array<drawing::Chain, kEdgeKinds>, kSlotCount> chains{};
    for (std::size_t slot = 0; slot < kSlotCount; ++slot) {
        chains[slot][static_cast<std::size_t>(EdgeKind::Male)] = kMaleGlyphs[slot];
        chains[slot][static_cast<std::size_t>(EdgeKind::Female)] = kFemaleGlyphs[slot];
        chains[slot][static_cast<std::size_t>(EdgeKind::Plain)] = kPlainGlyphs[slot];
    }
    return chains;
}();

void DrawMaleEdge(std::int16_t x, std::int16_t y, std::int16_t slot) {
    DrawEdge(EdgeKind::Male, x, y, slot);
}

void DrawFemaleEdge(std::int16_t x, std::int16_t y, std::int16_t slot) {
    DrawEdge(EdgeKind::Female, x, y, slot);
}

void DrawPlainEdge(std::int16_t x, std::int16_t y, std::int16_t slot) {
    DrawEdge(EdgeKind::Plain, x, y, slot);
}

void DrawEdge(EdgeKind kind, std::int16_t x, std::int16_t y, std::int16_t slot) {
    const drawing::Chain chain = GlyphChain(kind, slot);
    drawing::Canvas* const canvas = drawing::RegisteredCanvas();
    if (canvas != nullptr && !chain.empty())
        canvas->DrawChains(x, y, {&chain, 1}, GlyphSetId(kind, slot));
}

} // namespace kortiva::Module1
