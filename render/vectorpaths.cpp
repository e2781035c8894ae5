#include "render/vectorpaths.h"

#include "drawing/canvas.h"
#include "drawing/edgeglyphs.h"
#include "render/cutgraph.h"

#include <clipper.hpp>

#include <array>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <span>
#include <utility>

namespace kortiva::render {
namespace {

using grid::EdgeKind;
using grid::kSlotCount;

// Clipper works in integers: a ten-thousandth of a canvas unit.
constexpr double kClipperScale = 10000.0;
// The grown outline is every point at the offset from the drawn one: round about its corners,
// each arc as a few chords that stray at most this part of the offset from it.
constexpr double kArcTolerance = 0.05;
// Far within the range of Clipper's integers (about 4.6e18 at its scale), and far beyond any
// kerf.
constexpr double kLargestOffset = 1e9;

// On the canvas the vertical edges run a pixel past their lower vertex, so that the vertex pixel
// is painted. As lines they end at that vertex, where the lower slanted edge beside them ends.
constexpr std::array<int, kSlotCount> kEndsWhereEnds = {0, 1, 3, 3, 4, 4};
// In slot order the outline goes round the tile from the upper-left vertex; these slots' glyphs
// run the other way.
constexpr std::array<bool, kSlotCount> kRunsBackwards = {true, false, false, true, false, true};

// A glyph's points, at most six: a tab's or a notch's.
struct EdgeChain {
    std::array<Point, 6> points;
    std::size_t size = 0;

    std::span<const Point> Points() const noexcept { return {points.data(), size}; }
};

// The glyph as a chain from vertex to vertex.
EdgeChain EdgePoints(EdgeKind kind, grid::CellCentre centre, int slot) {
    const drawing::Chain glyph = Module1::GlyphChain(kind, slot);
    assert(glyph.size() <= EdgeChain{}.points.size());
    EdgeChain chain;
    for (const drawing::ChainOffset& offset : glyph)
        chain.points[chain.size++] = At(centre, offset);
    chain.points[chain.size - 1] =
        At(centre, Module1::GlyphChain(EdgeKind::Plain, kEndsWhereEnds[slot]).back());
    return chain;
}

EdgeChain EdgePoints(const CutPaths::Edge& edge) {
    return EdgePoints(edge.kind, edge.centre, edge.slot);
}

// Appends the chain to the path: to its last line when the chain starts at that line's end or
// the line is still empty, otherwise as a line of its own.
void Append(VectorPath& path, std::span<const Point> chain, bool backwards) {
    const auto add = [&](auto begin, auto end) {
        if (path.empty())
            path.push_back({});
        std::vector<Point>& line = path.back().points;
        if (!line.empty() && line.back() == *begin)
            ++begin;
        else if (!line.empty())
            path.push_back({});
        path.back().points.insert(path.back().points.end(), begin, end);
    };
    if (backwards)
        add(chain.rbegin(), chain.rend());
    else
        add(chain.begin(), chain.end());
}

void CloseWhereItStarted(Polyline& line) {
    if (line.points.size() > 2 && line.points.front() == line.points.back()) {
        line.points.pop_back();
        line.closed = true;
    }
}

VectorPath Grown(const Polyline& outline, double offset) {
    ClipperLib::Path path;
    for (const Point& point : outline.points)
        path.emplace_back(std::llround(point.x * kClipperScale),
                          std::llround(point.y * kClipperScale));
    ClipperLib::ClipperOffset grower;
    grower.ArcTolerance = offset * kClipperScale * kArcTolerance;
    grower.AddPath(path, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
    ClipperLib::Paths grown;
    grower.Execute(grown, offset * kClipperScale);
    VectorPath result;
    for (const ClipperLib::Path& ring : grown) {
        Polyline line{{}, true};
        for (const ClipperLib::IntPoint& point : ring)
            line.points.push_back({static_cast<double>(point.X) / kClipperScale,
                                   static_cast<double>(point.Y) / kClipperScale});
        result.push_back(std::move(line));
    }
    return result;
}

// A grid edge, named by the cell above or left of it and its slot there (2, 3 or 4).
std::uint64_t EdgeKey(const pile::Tile& tile, int slot) {
    int column = tile.column;
    int row = tile.row;
    // Slots 5, 0 and 1 are the slots facing them of the neighbours across them.
    if (slot < 2 || slot == 5) {
        column += grid::kNeighbourSteps[slot].columns;
        row += grid::kNeighbourSteps[slot].rows;
        slot = grid::FacingSlot(slot);
    }
    return std::uint64_t{grid::CellKey(column, row)} << 2 | static_cast<std::uint64_t>(slot - 2);
}

// Chains end at vertices, whose coordinates are whole numbers within a glyph of the 16-bit
// range: 34 bits.
std::uint64_t VertexKey(const Point& point) {
    return static_cast<std::uint64_t>(std::lround(point.x) + 0x10000) << 17 |
           static_cast<std::uint64_t>(std::lround(point.y) + 0x10000);
}

// The cut's edges as a graph on the tiles' vertices: ends that meet at a point are one vertex.
CutGraph GraphOf(const std::vector<CutPaths::Edge>& edges) {
    std::vector<CutGraph::Ends> ends;
    ends.reserve(edges.size());
    std::uint32_t vertexCount = 0;
    {
        // Freed before the graph is built, so that the table and the graph's lists are never
        // held at once.
        Numbering vertices;
        const auto vertex = [&](const Point& point) {
            return vertices.Number(VertexKey(point)).first;
        };
        for (const CutPaths::Edge& edge : edges) {
            const EdgeChain chain = EdgePoints(edge);
            const std::uint32_t from = vertex(chain.points.front());
            ends.emplace_back(from, vertex(chain.points[chain.size - 1]));
        }
        vertexCount = vertices.Count();
    }
    return CutGraph(vertexCount, std::move(ends));
}

// Draws the trail as one path: each step's edge from where the step begins, whose first point is
// the line's last point already, except the first edge's, which starts the line.
void DrawTrail(const std::vector<CutPaths::Edge>& edges, std::span<const CutGraph::Step> steps,
               bool closed, PathSink& sink) {
    for (std::size_t at = 0; at < steps.size(); ++at) {
        const EdgeChain chain = EdgePoints(edges[steps[at].edge]);
        const bool backwards = steps[at].backwards;
        // A closed line's last point would repeat its first: Close joins them instead.
        const std::size_t end = closed && at + 1 == steps.size() ? chain.size - 1 : chain.size;
        if (at == 0)
            sink.MoveTo(chain.points[backwards ? chain.size - 1 : 0]);
        for (std::size_t point = 1; point < end; ++point)
            sink.LineTo(chain.points[backwards ? chain.size - 1 - point : point]);
    }
    if (closed)
        sink.Close();
    sink.EndPath();
}

} // namespace

VectorPath CellOutlines(const solve::Board& board, const std::vector<bool>& drawn) {
    VectorPath outlines;
    for (int cell = 0; cell < board.Size(); ++cell) {
        const solve::Cell at = board.Cells()[static_cast<std::size_t>(cell)];
        // A board's cells are the grid's, whose centres stay in range.
        const Point centre{
            static_cast<double>(
                *grid::CentreCoordinate(at.column, grid::kColumnStep, grid::kOrigin.x)),
            static_cast<double>(*grid::CentreCoordinate(at.row, grid::kRowStep, grid::kOrigin.y))};
        for (int slot = 0; slot < kSlotCount; ++slot) {
            // An edge shared with a cell listed before is that cell's.
            const int across = board.Neighbours(cell)[static_cast<std::size_t>(slot)];
            if ((across != solve::kNoCell && across < cell) ||
                drawn[static_cast<std::size_t>(cell)] ||
                (across != solve::kNoCell && drawn[static_cast<std::size_t>(across)]))
                continue;
            const grid::Offset from = grid::kVertices[(slot + kSlotCount - 1) % kSlotCount];
            const grid::Offset to = grid::kVertices[static_cast<std::size_t>(slot)];
            outlines.push_back(
                {{{centre.x + from.dx, centre.y + from.dy}, {centre.x + to.dx, centre.y + to.dy}}});
        }
    }
    return outlines;
}

void Draw(const VectorPath& path, PathSink& sink) {
    if (path.empty())
        return;
    for (const Polyline& line : path) {
        sink.MoveTo(line.points.front());
        for (std::size_t at = 1; at < line.points.size(); ++at)
            sink.LineTo(line.points[at]);
        if (line.closed)
            sink.Close();
    }
    sink.EndPath();
}

OutlinePaths::OutlinePaths(double offset) : mOffset(offset) {
    if (!(offset <= kLargestOffset))
        throw SizeError("the kerf is too wide to grow the outlines by");
}

void OutlinePaths::Draw(const pile::Tile& tile, PathSink& sink, pile::Report* report) {
    // Starts after an undrawn edge, if there is one, so that each run of edges is one line;
    // otherwise at slot 0.
    int undrawn = 0;
    while (undrawn < kSlotCount && tile.kinds[undrawn] != EdgeKind::None)
        ++undrawn;
    const bool closed = undrawn == kSlotCount;
    const int first = closed ? kSlotCount - 1 : undrawn;
    mOutline.clear();
    for (int step = 1; step <= kSlotCount; ++step) {
        const int slot = (first + step) % kSlotCount;
        if (tile.kinds[slot] == EdgeKind::None) {
            mOutline.push_back({}); // the next edge starts a line of its own
            continue;
        }
        Append(mOutline, EdgePoints(tile.kinds[slot], tile.centre, slot).Points(),
               kRunsBackwards[slot]);
    }
    std::erase_if(mOutline, [](const Polyline& line) { return line.points.empty(); });
    if (closed) {
        CloseWhereItStarted(mOutline.front());
        if (mOffset > 0)
            render::Draw(Grown(mOutline.front(), mOffset), sink);
        else
            render::Draw(mOutline, sink);
        return;
    }
    render::Draw(mOutline, sink);
    if (!report)
        return;
    std::vector<int> undrawnSlots;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (tile.kinds[slot] == EdgeKind::None)
            undrawnSlots.push_back(slot);
    }
    report->Add(pile::Severity::Warning, "outline-open", [&](pile::Diagnostic& diagnostic) {
        diagnostic.where = tile.start;
        pile::AppendTo(diagnostic.message, "the outline of tile ", tile.column, ',', tile.row,
                       " is open: ", pile::NotDrawn(undrawnSlots),
                       mOffset > 0 ? ", so it is not grown by the kerf" : "");
        diagnostic.tile = pile::TileRef{tile.column, tile.row, -1, tile.start};
    });
}

void CutPaths::Add(const pile::Tile& tile) {
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const EdgeKind kind = tile.kinds[slot];
        if (kind == EdgeKind::None)
            continue;
        const Edge edge{tile.centre, static_cast<std::uint8_t>(slot), kind};
        const auto [number, added] = mEdgeNumbers.Number(EdgeKey(tile, slot));
        if (added)
            mEdges.push_back(edge);
        else if (mEdges[number].kind == EdgeKind::Female && kind == EdgeKind::Male)
            mEdges[number] = edge;
    }
}

Box CutPaths::Bounds() const {
    Box box;
    for (const Edge& edge : mEdges) {
        const EdgeChain chain = EdgePoints(edge);
        for (const Point& point : chain.Points())
            box.Add(point);
    }
    return box;
}

void CutPaths::Draw(PathSink& sink) {
    mEdgeNumbers.Clear();
    GraphOf(mEdges).Walk([&](std::span<const CutGraph::Step> steps, bool closed) {
        DrawTrail(mEdges, steps, closed, sink);
    });
    decltype(mEdges)().swap(mEdges);
}

} // namespace kortiva::render
