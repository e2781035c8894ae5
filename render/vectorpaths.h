#pragma once

#include "drawing/edgeglyphs.h"
#include "pile/pilereading.h"
#include "pile/report.h"
#include "render/numbering.h"
#include "solve/board.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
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
    bool operator==(const Polyline&) const = default;
};

// What one path element of a drawing holds.
using VectorPath = std::vector<Polyline>;

// A size that a file cannot hold: a number that is not finite, or an offset beyond the range in
// which outlines are grown. It stops a drawing before its file is written.
class SizeError : public std::range_error {
public:
    explicit SizeError(const std::string& what)
        : std::range_error(what + ": nothing was written") {}
};

// Takes the paths of a drawing as they are drawn, point by point: a path is one or more lines,
// each begun by MoveTo.
class PathSink {
public:
    virtual void MoveTo(Point point) = 0;
    virtual void LineTo(Point point) = 0;
    // The line's last point joins its first.
    virtual void Close() = 0;
    virtual void EndPath() = 0;

protected:
    ~PathSink() = default;
};

// The box round points; empty (left past right) while there are none.
struct Box {
    double left = std::numeric_limits<double>::max();
    double top = std::numeric_limits<double>::max();
    double right = std::numeric_limits<double>::lowest();
    double bottom = std::numeric_limits<double>::lowest();

    bool Empty() const noexcept { return left > right; }
    void Add(Point point) noexcept {
        left = std::min(left, point.x);
        top = std::min(top, point.y);
        right = std::max(right, point.x);
        bottom = std::max(bottom, point.y);
    }
};

// Measures what is drawn into it.
class BoxSink final : public PathSink {
public:
    void MoveTo(Point point) override { mBox.Add(point); }
    void LineTo(Point point) override { mBox.Add(point); }
    void Close() override {}
    void EndPath() override {}

    const Box& Drawn() const noexcept { return mBox; }

private:
    Box mBox;
};

// Hands the path's lines to the sink as one path.
void Draw(const VectorPath& path, PathSink& sink);

// A point of a glyph's chain: its offset from the cell's centre.
inline Point At(grid::CellCentre centre, const drawing::ChainOffset& offset) {
    return {static_cast<double>(centre.x + offset.dx), static_cast<double>(centre.y + offset.dy)};
}

// One path for each edge glyph of the tile, in drawing order: the very segments the canvas gets.
// For any sink, so that a writer's own calls need no look-up.
template <class Sink> void DrawGlyphs(const pile::Tile& tile, Sink& sink) {
    for (int slot = 0; slot < grid::kSlotCount; ++slot) {
        const drawing::Chain glyph = Module1::GlyphChain(tile.kinds[slot], slot);
        if (glyph.empty())
            continue;
        sink.MoveTo(At(tile.centre, glyph.front()));
        for (std::size_t next = 1; next < glyph.size(); ++next)
            sink.LineTo(At(tile.centre, glyph[next]));
        sink.EndPath();
    }
}

// The outlines of the board's cells, every edge of the grid between them or on the border once,
// from vertex to vertex, but for the edges of the cells that a tile is drawn on (`drawn`, by
// cell): what a puzzle card shows round its fixed tiles.
VectorPath CellOutlines(const solve::Board& board, const std::vector<bool>& drawn);

// One outline for each tile: its edges joined in slot order, every edge ending at its vertex. A
// tile with all six edges drawn has a closed outline, grown outward by the offset when that is
// above 0; any other outline is open, and the report, if there is one, warns of it.
class OutlinePaths {
public:
    // Throws SizeError for an offset too large to grow outlines by.
    explicit OutlinePaths(double offset);

    void Draw(const pile::Tile& tile, PathSink& sink, pile::Report* report);

private:
    double mOffset;
    VectorPath mOutline;
};

// Every edge of the set once, every edge ending at its vertex: a shared edge along the tab where
// a tab meets a notch, otherwise along the glyph of the tile listed first. The edges are joined
// into as few paths as can be drawn without cutting an edge twice: in each connected part of
// the set, one path for each two vertices where an odd number of edges meet, or one closed path
// when there are none. Joining needs the whole set: it keeps each edge, in a few bytes.
class CutPaths {
public:
    void Add(const pile::Tile& tile);

    // The box round every path that Draw draws.
    Box Bounds() const;

    // Draws the paths, once: afterwards the set is empty.
    void Draw(PathSink& sink);

    struct Edge {
        grid::CellCentre centre;
        std::uint8_t slot;
        grid::EdgeKind kind;
    };

private:
    Numbering mEdgeNumbers;   // by the grid edge's key
    std::vector<Edge> mEdges; // in the order in which they are first listed
};

} // namespace kortiva::render
