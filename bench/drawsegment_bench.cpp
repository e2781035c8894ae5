/*
 * Times the drawing of straight segments, PersistentImage's own DrawSegment against QPainter's
 * drawLine as a yardstick. Each benchmark first builds a fixed list of segments, then hands it to
 * DrawSegments or PaintLines, which draw the whole list once per iteration onto one image. The
 * lists cover the usual case, tile edges on the canvas, and the costly or useless ones: segments
 * wholly off the image, near the 16-bit limit, or mostly outside but crossing it.
 */
#include "drawing/persistentimage.h"

#include <benchmark/benchmark.h>

#include <QLineF>
#include <QPainter>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

namespace {

using kortiva::drawing::PersistentImage;

constexpr int kWidth = kortiva::drawing::kDrawingAreaWidth;
constexpr int kHeight = kortiva::drawing::kDrawingAreaHeight;

// The edges of a field of hexagonal tiles with the given side covering the canvas, tile by tile
// as the program draws them: whole-pixel end points, in every direction a tile edge takes.
std::vector<QLineF> TileEdges(double side) {
    std::vector<QLineF> edges;
    // Hexagons with a corner at the top: for a side of 20, rows lie 30 apart and the centres in a
    // row about 34.64 apart.
    const double rowStep = side * 1.5;
    const double columnStep = side * std::sqrt(3.0);
    for (int row = 0; row * rowStep < kHeight; ++row) {
        for (int column = 0; column * columnStep < kWidth; ++column) {
            // Odd rows shift by half a column, so that each tile sits in the gap between two tiles
            // of the row above.
            const double centreX = column * columnStep + (row % 2) * columnStep / 2;
            const double centreY = row * rowStep;
            for (int corner = 0; corner < 6; ++corner) {
                // Corners lie at 30, 90, 150 degrees and so on, and each edge runs to the next
                // corner. An edge shared by two tiles enters the list twice, once from each.
                const double from = (corner * 60 + 30) * std::numbers::pi / 180;
                const double to = from + std::numbers::pi / 3;
                edges.emplace_back(std::round(centreX + side * std::cos(from)),
                                   std::round(centreY + side * std::sin(from)),
                                   std::round(centreX + side * std::cos(to)),
                                   std::round(centreY + side * std::sin(to)));
            }
        }
    }
    return edges;
}

// Short segments in a box of the plane that the image does not touch.
std::vector<QLineF> SegmentsIn(int left, int top, int right, int bottom) {
    // A constant seed, so repeated runs time the same segments.
    std::mt19937 random(11);
    const auto between = [&](int low, int high) {
        // Both bounds are included: for -20 and 20 the remainder is taken by 41, giving 0 to 40,
        // and so -20 to 20.
        return low + static_cast<int>(random() % static_cast<std::uint32_t>(high - low + 1));
    };
    std::vector<QLineF> segments;
    for (int i = 0; i < 4096; ++i) {
        const QPointF from(between(left, right), between(top, bottom));
        // The end lies at most 20 pixels from the start on each axis. A box that begins 30 pixels
        // beyond the image's edge therefore keeps its segments at least 10 pixels clear of it.
        segments.emplace_back(from, from + QPointF(between(-20, 20), between(-20, 20)));
    }
    return segments;
}

// Long segments between far points on either side, each crossing the image.
std::vector<QLineF> CrossingSegments() {
    std::mt19937 random(13);
    const auto between = [&](int low, int high) {
        return low + static_cast<int>(random() % static_cast<std::uint32_t>(high - low + 1));
    };
    std::vector<QLineF> segments;
    for (int i = 0; i < 4096; ++i) {
        const int x = between(0, kWidth - 1);
        const int y = between(0, kHeight - 1);
        const int dx = between(-1000, 1000);
        const int dy = between(-1000, 1000);
        // The chosen pixel lies on the segment, 30 steps from one end and 2 from the other, which
        // guarantees the crossing: with x = 100 and dx = 10 it runs from -200 to 120.
        segments.emplace_back(x - 30 * dx, y - 30 * dy, x + 2 * dx, y + 2 * dy);
    }
    return segments;
}

void DrawSegments(benchmark::State& state, const std::vector<QLineF>& segments) {
    // Made once outside the timed loop, so later iterations draw over the same pixels and neither
    // allocation nor clearing is timed.
    PersistentImage image(kWidth, kHeight);
    for (auto _ : state) {
        for (const QLineF& s : segments) {
            // The end points are whole numbers small enough for a float to hold exactly, so
            // narrowing them moves nothing.
            image.DrawSegment(static_cast<float>(s.x1()), static_cast<float>(s.y1()),
                              static_cast<float>(s.x2()), static_cast<float>(s.y2()));
        }
        benchmark::DoNotOptimize(image.Image().constBits());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(segments.size()));
}

void PaintLines(benchmark::State& state, const std::vector<QLineF>& segments) {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // A pen of width 0 is cosmetic in Qt: one pixel wide under any transform.
    painter.setPen(QPen(Qt::black, 0));
    for (auto _ : state) {
        for (const QLineF& s : segments)
            painter.drawLine(s);
        // constBits() does not detach the image, as bits() could, so reading the address adds no
        // copy to the timing.
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(segments.size()));
}

// The argument is the tiles' side in pixels.
void BM_DrawSegment_TileEdges(benchmark::State& state) {
    DrawSegments(state, TileEdges(static_cast<double>(state.range(0))));
}
void BM_DrawSegment_FarRight(benchmark::State& state) {
    DrawSegments(state, SegmentsIn(kWidth + 30, -100, 2000, kHeight + 100));
}
void BM_DrawSegment_Below(benchmark::State& state) {
    DrawSegments(state, SegmentsIn(-100, kHeight + 30, kWidth + 100, 2000));
}
void BM_DrawSegment_Near32767(benchmark::State& state) {
    // Starts reach 32767, the largest signed 16-bit value, and ends may go up to 20 past it, to
    // 32787.
    DrawSegments(state, SegmentsIn(32747, 32747, 32767, 32767));
}
void BM_DrawSegment_LongCrossing(benchmark::State& state) {
    DrawSegments(state, CrossingSegments());
}
void BM_QPainterDrawLine_TileEdges(benchmark::State& state) {
    PaintLines(state, TileEdges(static_cast<double>(state.range(0))));
}
void BM_QPainterDrawLine_FarRight(benchmark::State& state) {
    PaintLines(state, SegmentsIn(kWidth + 30, -100, 2000, kHeight + 100));
}

BENCHMARK(BM_DrawSegment_TileEdges)->Arg(4)->Arg(10)->Arg(20);
BENCHMARK(BM_DrawSegment_FarRight);
BENCHMARK(BM_DrawSegment_Below);
BENCHMARK(BM_DrawSegment_Near32767);
BENCHMARK(BM_DrawSegment_LongCrossing);
BENCHMARK(BM_QPainterDrawLine_TileEdges)->Arg(4)->Arg(10)->Arg(20);
BENCHMARK(BM_QPainterDrawLine_FarRight);

} // namespace
