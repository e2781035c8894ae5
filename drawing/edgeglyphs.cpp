#include "drawing/edgeglyphs.h"

#include "platform/canvas.h"

#include <array>
#include <cstddef>
#include <span>

namespace kortiva::Module1 {

namespace {

// Offset of a chain point from the cell centre, in canvas pixels.
struct Offset {
    int dx;
    int dy;
};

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

// Points are summed in int, so a centre near the 16-bit limits lands exactly off the canvas
// instead of wrapping; every such sum is exact as a float.
void DrawChain(std::int16_t x, std::int16_t y, std::span<const Offset> chain) {
    platform::Canvas* const canvas = platform::RegisteredCanvas();
    if (canvas == nullptr) {
        return;
    }
    for (std::size_t i = 1; i < chain.size(); ++i) {
        const Offset& from = chain[i - 1];
        const Offset& to = chain[i];
        canvas->DrawSegment(static_cast<float>(x + from.dx), static_cast<float>(y + from.dy),
                            static_cast<float>(x + to.dx), static_cast<float>(y + to.dy));
    }
}

template <std::size_t PointCount>
void DrawGlyph(const GlyphTable<PointCount>& table, std::int16_t x, std::int16_t y,
               std::int16_t slot) {
    if (slot < 0 || slot >= kSlotCount) {
        return;
    }
    DrawChain(x, y, table[static_cast<std::size_t>(slot)]);
}

} // namespace

void DrawMaleEdge(std::int16_t x, std::int16_t y, std::int16_t slot) {
    DrawGlyph(kMaleGlyphs, x, y, slot);
}

void DrawFemaleEdge(std::int16_t x, std::int16_t y, std::int16_t slot) {
    DrawGlyph(kFemaleGlyphs, x, y, slot);
}

void DrawPlainEdge(std::int16_t x, std::int16_t y, std::int16_t slot) {
    DrawGlyph(kPlainGlyphs, x, y, slot);
}

void DrawEdge(EdgeKind kind, std::int16_t x, std::int16_t y, std::int16_t slot) {
    switch (kind) {
    case EdgeKind::Male:
        DrawMaleEdge(x, y, slot);
        break;
    case EdgeKind::Female:
        DrawFemaleEdge(x, y, slot);
        break;
    case EdgeKind::Plain:
        DrawPlainEdge(x, y, slot);
        break;
    case EdgeKind::None:
        break;
    }
}

} // namespace kortiva::Module1
