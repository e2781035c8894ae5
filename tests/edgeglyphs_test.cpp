/*
 * Checks the line segments that three edge-drawing routines put on a canvas for the six slots
 * around a cell. A routine gets a centre and a slot but no canvas: it draws on the one registered
 * at the time, so a helper sets up a recording canvas for a single call and reads its segments
 * back. The tests compare these as segments or as chains of points, in place or as offsets from
 * the centre. Some pin exact points, some hold for every style and slot, and the last check that
 * the glyphs of two neighbouring cells fit along their shared edge.
 */
#include "drawing/edgeglyphs.h"

#include "recordingcanvas.h"

#include "drawing/canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace kortiva::Module1 {
namespace {

using testing::Point;
using testing::RecordingCanvas;
using testing::Segment;

using GlyphRoutine = void (*)(std::int16_t, std::int16_t, std::int16_t);

// The canvas lives for this one call, so no record holds segments from another. The casts would
// change values outside -32768 to 32767, so callers have to stay within that range.
std::vector<Segment> Record(GlyphRoutine draw, int x, int y, int slot) {
    RecordingCanvas canvas;
    draw(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
         static_cast<std::int16_t>(slot));
    return canvas.Segments();
}

std::vector<Segment> SegmentsThrough(const std::vector<Point>& chain) {
    std::vector<Segment> segments;
    // Starting from the second point gives one segment fewer than points, and none for a chain of
    // one point or none.
    for (std::size_t i = 1; i < chain.size(); ++i) {
        segments.push_back({chain[i - 1], chain[i]});
    }
    return segments;
}

// The points of a drawn chain; the unbroken-chain test guarantees that segment starts repeat
// the previous end.
std::vector<Point> Chain(GlyphRoutine draw, int x, int y, int slot) {
    const std::vector<Segment> segments = Record(draw, x, y, slot);
    std::vector<Point> chain;
    for (const Segment& segment : segments) {
        chain.push_back(segment.from);
    }
    // The starts alone would miss the last point: five segments give six points. With nothing
    // drawn the chain stays empty.
    if (!segments.empty()) {
        chain.push_back(segments.back().to);
    }
    return chain;
}

// Any centre works: offsets come out exactly.
constexpr int kProbeX = 300;
constexpr int kProbeY = 400;

// The chain relative to the cell's centre: a point at 283, 390 becomes -17, -10.
std::vector<Point> Offsets(GlyphRoutine draw, int slot) {
    std::vector<Point> chain = Chain(draw, kProbeX, kProbeY, slot);
    for (Point& point : chain) {
        point = {point.x - kProbeX, point.y - kProbeY};
    }
    return chain;
}

// A sign of -1 for x mirrors left and right, one for y top and bottom. The points keep their
// order.
std::vector<Point> Transformed(std::vector<Point> chain, float xSign, float ySign) {
    for (Point& point : chain) {
        point = {xSign * point.x, ySign * point.y};
    }
    return chain;
}

struct ChainCase {
    const char* name;
    GlyphRoutine draw;
    int x;
    int y;
    int slot;
    // In canvas coordinates and in drawing order, from the first point to the last.
    std::vector<Point> chain;
};

class GlyphChainTest : public ::testing::TestWithParam<ChainCase> {};

TEST_P(GlyphChainTest, DrawsTheChainSegmentBySegment) {
    const ChainCase& row = GetParam();
    // Order and direction count as well as position. The rows at the ends of the 16-bit range
    // expect points beyond it, such as 32767 + 17 = 32784, so coordinates wrapped to 16 bits would
    // fail.
    EXPECT_EQ(Record(row.draw, row.x, row.y, row.slot), SegmentsThrough(row.chain));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Glyphs, GlyphChainTest, ::testing::Values(
    ChainCase{"MaleUpperLeft",     DrawMaleEdge,   50,     50,     0,
        {{50, 30}, {44, 33}, {41, 29}, {36, 32}, {39, 36}, {33, 40}}},
    ChainCase{"FemaleUpperLeft",   DrawFemaleEdge, 50,     50,     0,
        {{50, 30}, {44, 33}, {46, 38}, {41, 41}, {39, 36}, {33, 40}}},
    ChainCase{"PlainUpperLeft",    DrawPlainEdge,  50,     50,     0, {{50, 30}, {33, 40}}},
    ChainCase{"PlainRight",        DrawPlainEdge,  50,     50,     2, {{67, 40}, {67, 61}}},
    ChainCase{"PlainLeft",         DrawPlainEdge,  50,     50,     5, {{33, 40}, {33, 61}}},
    ChainCase{"MaleRightAtMaximum", DrawMaleEdge,  32767,  32767,  2,
        {{32784, 32757}, {32784, 32764}, {32789, 32764}, {32789, 32770}, {32784, 32770},
         {32784, 32778}}},
    ChainCase{"MaleLeftAtMinimum", DrawMaleEdge,   -32768, -32768, 5,
        {{-32785, -32778}, {-32785, -32771}, {-32790, -32771}, {-32790, -32765},
         {-32785, -32765}, {-32785, -32757}}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

struct Style {
    const char* name;
    GlyphRoutine draw;
    std::size_t segmentCount;
};

class GlyphStyleTest : public ::testing::TestWithParam<Style> {};

TEST_P(GlyphStyleTest, SlotOutsideTheCellDrawsNothing) {
    // Valid slots run from 0 to 5; -1 and 6 are the nearest values outside, and the outermost two
    // are the limits of the 16-bit parameter.
    for (int slot : {-32768, -1, 6, 100, 32767}) {
        EXPECT_TRUE(Record(GetParam().draw, 50, 50, slot).empty()) << "slot " << slot;
    }
}

TEST_P(GlyphStyleTest, DrawsOnTheLatestRegisteredCanvasOrNowhere) {
    // The next call is meant to find no canvas, so one still registered ends the test here.
    ASSERT_EQ(drawing::RegisteredCanvas(), nullptr);
    GetParam().draw(50, 50, 0); // draws nowhere, and does not fail

    RecordingCanvas outer;
    {
        // Constructing a canvas registers it in front of the outer one, and the end of the block
        // takes it away again.
        RecordingCanvas inner;
        GetParam().draw(50, 50, 0);
        EXPECT_EQ(inner.Segments().size(), GetParam().segmentCount);
    }
    EXPECT_TRUE(outer.Segments().empty());
    // Shows that the outer canvas is back in use once the inner one is gone.
    GetParam().draw(50, 50, 0);
    EXPECT_EQ(outer.Segments().size(), GetParam().segmentCount);
}

TEST_P(GlyphStyleTest, EachSlotDrawsOneUnbrokenChain) {
    for (int slot = 0; slot < 6; ++slot) {
        const std::vector<Segment> segments = Record(GetParam().draw, 50, 50, slot);
        // Fatal, so that the loop below compares a chain of the full length.
        ASSERT_EQ(segments.size(), GetParam().segmentCount) << "slot " << slot;
        for (std::size_t i = 1; i < segments.size(); ++i) {
            EXPECT_EQ(segments[i].from, segments[i - 1].to) << "slot " << slot << " segment " << i;
        }
    }
}

TEST_P(GlyphStyleTest, SlotsMirrorEachOther) {
    const GlyphRoutine draw = GetParam().draw;
    // Slots 1, 4 and 3 all follow from slot 0, the last by way of slot 1, and slot 5 follows from
    // slot 2. As the order of points is compared too, mirrored slots must also start from mirrored
    // vertices.
    EXPECT_EQ(Offsets(draw, 1), Transformed(Offsets(draw, 0), -1, 1));
    EXPECT_EQ(Offsets(draw, 4), Transformed(Offsets(draw, 0), 1, -1));
    EXPECT_EQ(Offsets(draw, 3), Transformed(Offsets(draw, 1), 1, -1));
    EXPECT_EQ(Offsets(draw, 5), Transformed(Offsets(draw, 2), -1, 1));
}

TEST_P(GlyphStyleTest, StaysWithinTheCell) {
    for (int slot = 0; slot < 6; ++slot) {
        for (const Point& offset : Offsets(GetParam().draw, slot)) {
            // Checking the points is enough: a straight segment between two points of the box
            // stays inside it. The limits themselves are allowed.
            EXPECT_TRUE(std::abs(offset.x) <= kGlyphReachX && std::abs(offset.y) <= kGlyphReachY)
                << "slot " << slot << " point " << offset;
        }
    }
}

TEST_P(GlyphStyleTest, RunsBetweenTheVerticesOfItsSlot) {
    // The first of each pair is where drawing starts: the top or bottom vertex for slanted edges,
    // the upper end for vertical ones. Vertical edges end at 11 and lower slanted ones at 10, so a
    // vertical edge is not its own mirror image from top to bottom.
    const std::pair<Point, Point> vertices[6] = {
        {{0, -20}, {-17, -10}}, {{0, -20}, {17, -10}}, {{17, -10}, {17, 11}},
        {{0, 20}, {17, 10}},    {{0, 20}, {-17, 10}},  {{-17, -10}, {-17, 11}},
    };
    for (int slot = 0; slot < 6; ++slot) {
        const std::vector<Point> chain = Offsets(GetParam().draw, slot);
        ASSERT_FALSE(chain.empty());
        EXPECT_EQ(chain.front(), vertices[slot].first) << "slot " << slot;
        EXPECT_EQ(chain.back(), vertices[slot].second) << "slot " << slot;
    }
}

INSTANTIATE_TEST_SUITE_P(Glyphs, GlyphStyleTest,
                         ::testing::Values(Style{"Male", DrawMaleEdge, 5},
                                           Style{"Female", DrawFemaleEdge, 5},
                                           Style{"Plain", DrawPlainEdge, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// An edge of the cell (kColumn, kRow) and the same edge seen from the neighbour across it.
struct SharedEdge {
    const char* name;
    int slot;
    // Cells side by side are two columns apart, while a neighbour in the next row is one column
    // away.
    int columnStep;
    int rowStep;
    int neighbourSlot;
};

// Far enough in that every neighbour, from columns 4 to 8 and rows 3 to 5, has a positive
// position.
constexpr int kColumn = 6;
constexpr int kRow = 4;

// A column is half a cell's width of 34, so column 6 is centred at 152 and its right neighbour, in
// column 8, at 186.
int CentreX(int column) {
    return column * 17 + 50;
}

int CentreY(int row) {
    return row * 30 + 50;
}

class SharedEdgeTest : public ::testing::TestWithParam<SharedEdge> {
protected:
    bool IsVertical() const { return GetParam().slot == 2 || GetParam().slot == 5; }

    std::vector<Point> Here(GlyphRoutine draw) const {
        return Chain(draw, CentreX(kColumn), CentreY(kRow), GetParam().slot);
    }

    // The same edge as the neighbour draws it, from its own centre and with its own slot number.
    std::vector<Point> Across(GlyphRoutine draw) const {
        const SharedEdge& edge = GetParam();
        return Chain(draw, CentreX(kColumn + edge.columnStep), CentreY(kRow + edge.rowStep),
                     edge.neighbourSlot);
    }
};

TEST_P(SharedEdgeTest, PlainGlyphsCoverTheSameSegment) {
    std::vector<Point> across = Across(DrawPlainEdge);
    // Slanted edges are drawn from the top or bottom vertex, so neighbours run them opposite ways.
    if (!IsVertical()) {
        // For the upper left edge this cell runs from 152, 150 to 135, 160, and the neighbour
        // centred at 135, 140 runs from 135, 160 back to 152, 150.
        std::reverse(across.begin(), across.end());
    }
    EXPECT_EQ(Here(DrawPlainEdge), across);
}

TEST_P(SharedEdgeTest, MaleAndFemaleInterlock) {
    // Both ways round, so that each style is tried on either side of the edge.
    const std::pair<GlyphRoutine, GlyphRoutine> pairings[] = {{DrawMaleEdge, DrawFemaleEdge},
                                                              {DrawFemaleEdge, DrawMaleEdge}};
    for (const auto& [hereStyle, acrossStyle] : pairings) {
        const std::vector<Point> here = Here(hereStyle);
        std::vector<Point> across = Across(acrossStyle);
        // Fatal, because the loop below indexes both chains by the same position.
        ASSERT_EQ(here.size(), 6u);
        ASSERT_EQ(across.size(), 6u);
        if (IsVertical()) {
            // Both cells draw a vertical edge from its upper end, and tab and notch share every
            // point: a tab reaching 22 to the right of its centre is a notch 12 to the left of the
            // neighbour's, 34 further on.
            EXPECT_EQ(here, across);
            continue;
        }
        // Compared as sets, since the two chains run opposite ways at this point.
        EXPECT_EQ(std::set<Point>({here.front(), here.back()}),
                  std::set<Point>({across.front(), across.back()}));
        // On a slanted edge the tab and the notch are one pixel apart at every inner point.
        std::reverse(across.begin(), across.end());
        // The end points are left out, having been found equal above. With the cell at 50, 50 the
        // tab's point 44, 33 faces the notch's 44, 34, a distance of 0 + 1.
        for (std::size_t i = 1; i + 1 < here.size(); ++i) {
            EXPECT_EQ(std::abs(here[i].x - across[i].x) + std::abs(here[i].y - across[i].y), 1)
                << "point " << i + 1 << ": " << here[i] << " against " << across[i];
        }
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Glyphs, SharedEdgeTest, ::testing::Values(
    SharedEdge{"UpperLeft",  0, -1, -1, 3},
    SharedEdge{"UpperRight", 1,  1, -1, 4},
    SharedEdge{"Right",      2,  2,  0, 5},
    SharedEdge{"LowerRight", 3,  1,  1, 0},
    SharedEdge{"LowerLeft",  4, -1,  1, 1},
    SharedEdge{"Left",       5, -2,  0, 2}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

} // namespace
} // namespace kortiva::Module1
