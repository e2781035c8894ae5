#pragma once

#include "pile/pilereading.h"
#include "pile/report.h"

#include <vector>

namespace kortiva::render {

// In canvas units: pixels of the canvas's drawing area.
struct Point {
    double x;
    double y;
    bool operator==(const Point&) const = default;
};

struct Polyline {
    std::vector<Point> points;
    bool closed = false; // the last point joins the first
};

// What one path element of a drawing holds.
using VectorPath = std::vector<Polyline>;

// One path for each edge glyph, in drawing order: the very segments the canvas gets.
std::vector<VectorPath> GlyphPaths(const std::vector<pile::Tile>& tiles);

// One outline for each tile: its edges joined in slot order, every edge ending at its vertex. A
// tile with all six edges drawn has a closed outline, grown outward by `offset` canvas units
// when that is above 0; any other outline is open, and `report` warns of it.
std::vector<VectorPath> OutlinePaths(const std::vector<pile::Tile>& tiles, double offset,
                                     pile::Report& report);

// Every edge of the set once, every edge ending at its vertex: a shared edge along the tab where
// a tab meets a notch, otherwise along the glyph of the tile listed first. The edges are joined
// into as few paths as can be drawn without cutting an edge twice: in each connected part of
// the set, one path for each two vertices where an odd number of edges meet, or one closed path
// when there are none.
std::vector<VectorPath> CutPaths(const std::vector<pile::Tile>& tiles);

} // namespace kortiva::render
