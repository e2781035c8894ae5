#include "render/vectorpaths.h"

#include "drawing/canvas.h"
#include "drawing/edgeglyphs.h"

#include <clipper.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numeric>
#include <unordered_map>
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

// On the canvas the vertical edges run a pixel past their lower vertex, so that the vertex pixel
// is painted. As lines they end at that vertex, where the lower slanted edge beside them ends.
constexpr std::array<int, kSlotCount> kEndsWhereEnds = {0, 1, 3, 3, 4, 4};
// In slot order the outline goes round the tile from the upper-left vertex; these slots' glyphs
// run the other way.
constexpr std::array<bool, kSlotCount> kRunsBackwards = {true, false, false, true, false, true};

// A glyph's points on the canvas: the chain that its glyph routine draws, at the cell centre.
std::vector<Point> GlyphPoints(EdgeKind kind, grid::CellCentre centre, int slot) {
    std::vector<Point> points;
    for (const drawing::ChainOffset& offset : Module1::GlyphChain(kind, slot))
        points.push_back(
            {static_cast<double>(centre.x + offset.dx), static_cast<double>(centre.y + offset.dy)});
    return points;
}

// The glyph as a chain from vertex to vertex.
std::vector<Point> EdgePoints(EdgeKind kind, grid::CellCentre centre, int slot) {
    std::vector<Point> chain = GlyphPoints(kind, centre, slot);
    chain.back() = GlyphPoints(EdgeKind::Plain, centre, kEndsWhereEnds[slot]).back();
    return chain;
}

// Appends the chain to the path: to its last line when the chain starts at that line's end or
// the line is still empty, otherwise as a line of its own.
void Append(VectorPath& path, const std::vector<Point>& chain, bool backwards) {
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
    return static_cast<std::uint64_t>(column + 0x10000) << 32 |
           static_cast<std::uint64_t>(row + 0x10000) << 8 | static_cast<std::uint64_t>(slot);
}

std::uint64_t VertexKey(const Point& point) {
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(std::lround(point.x))) << 32 |
           static_cast<std::uint32_t>(std::lround(point.y));
}

// The edges to cut as a graph on the tiles' vertices, with one extra edge added between each two
// odd vertices of a connected part, so that every vertex is even. Walking all edges of a part
// once (Hierholzer) and leaving out the extra edges gives the fewest paths.
class CutGraph {
public:
    void AddEdge(std::vector<Point> chain) {
        const int from = Vertex(chain.front());
        const int to = Vertex(chain.back());
        Link(from, to);
        mChains.push_back(std::move(chain));
    }

    std::vector<VectorPath> Paths() {
        mRealEdges = mEnds.size();
        PairOddVertices();
        std::vector<VectorPath> paths;
        mUsed.assign(mEnds.size(), false);
        mNext.assign(mEdgesAt.size(), 0);
        for (int vertex = 0; vertex < static_cast<int>(mEdgesAt.size()); ++vertex) {
            if (HasUnusedEdge(vertex))
                WalkFrom(vertex, paths);
        }
        return paths;
    }

private:
    struct Step {
        int vertex;
        int via; // the edge that led to the vertex, or -1
    };

    int Vertex(const Point& point) {
        const auto [found, added] =
            mVertices.try_emplace(VertexKey(point), static_cast<int>(mEdgesAt.size()));
        if (added)
            mEdgesAt.emplace_back();
        return found->second;
    }

    void Link(int from, int to) {
        mEdgesAt[from].push_back(static_cast<int>(mEnds.size()));
        mEdgesAt[to].push_back(static_cast<int>(mEnds.size()));
        mEnds.emplace_back(from, to);
    }

    int Other(int edge, int vertex) const {
        return mEnds[edge].first == vertex ? mEnds[edge].second : mEnds[edge].first;
    }

    bool IsExtra(int edge) const { return static_cast<std::size_t>(edge) >= mRealEdges; }

    bool HasUnusedEdge(int vertex) {
        std::size_t& next = mNext[vertex];
        while (next < mEdgesAt[vertex].size() && mUsed[mEdgesAt[vertex][next]])
            ++next;
        return next < mEdgesAt[vertex].size();
    }

    void PairOddVertices() {
        std::vector<int> part(mEdgesAt.size());
        std::iota(part.begin(), part.end(), 0);
        const auto root = [&](int vertex) {
            while (part[vertex] != vertex)
                vertex = part[vertex] = part[part[vertex]];
            return vertex;
        };
        for (const auto& [from, to] : mEnds)
            part[root(from)] = root(to);
        std::unordered_map<int, int> waiting; // a part's odd vertex not yet paired
        for (int vertex = 0; vertex < static_cast<int>(mEdgesAt.size()); ++vertex) {
            if (mEdgesAt[vertex].size() % 2 == 0)
                continue;
            const auto [found, added] = waiting.try_emplace(root(vertex), vertex);
            if (!added) {
                Link(found->second, vertex);
                waiting.erase(found);
            }
        }
    }

    void WalkFrom(int start, std::vector<VectorPath>& paths) {
        std::vector<Step> stack{{start, -1}};
        std::vector<Step> circuit;
        while (!stack.empty()) {
            const int vertex = stack.back().vertex;
            if (!HasUnusedEdge(vertex)) {
                circuit.push_back(stack.back());
                stack.pop_back();
                continue;
            }
            const int edge = mEdgesAt[vertex][mNext[vertex]];
            mUsed[edge] = true;
            stack.push_back({Other(edge, vertex), edge});
        }
        std::reverse(circuit.begin(), circuit.end());
        // Step i (from 1) takes edge circuit[i].via from circuit[i - 1].vertex to
        // circuit[i].vertex; the last step comes back to the start.
        const std::size_t steps = circuit.size() - 1;
        std::size_t extra = steps;
        for (std::size_t step = 1; step <= steps; ++step) {
            if (IsExtra(circuit[step].via))
                extra = step;
        }
        if (!IsExtra(circuit[extra].via)) {
            VectorPath path;
            for (std::size_t step = 1; step <= steps; ++step)
                Take(circuit, step, path);
            CloseWhereItStarted(path.front());
            paths.push_back(std::move(path));
            return;
        }
        // Round the circuit from just after an extra edge, ending a path at each one.
        VectorPath path;
        for (std::size_t count = 1; count <= steps; ++count) {
            const std::size_t step = (extra + count - 1) % steps + 1;
            if (!IsExtra(circuit[step].via))
                Take(circuit, step, path);
            else if (!path.empty())
                paths.push_back(std::exchange(path, {}));
        }
    }

    void Take(const std::vector<Step>& circuit, std::size_t step, VectorPath& path) const {
        const int edge = circuit[step].via;
        Append(path, mChains[edge], mEnds[edge].first != circuit[step - 1].vertex);
    }

    std::unordered_map<std::uint64_t, int> mVertices;
    std::vector<std::vector<int>> mEdgesAt;
    std::vector<std::pair<int, int>> mEnds;
    std::vector<std::vector<Point>> mChains;
    std::size_t mRealEdges = 0;
    std::vector<bool> mUsed;
    std::vector<std::size_t> mNext;
};

} // namespace

std::vector<VectorPath> GlyphPaths(const std::vector<pile::Tile>& tiles) {
    std::vector<VectorPath> paths;
    for (const pile::Tile& tile : tiles) {
        for (int slot = 0; slot < kSlotCount; ++slot) {
            if (tile.kinds[slot] != EdgeKind::None)
                paths.push_back({{GlyphPoints(tile.kinds[slot], tile.centre, slot)}});
        }
    }
    return paths;
}

std::vector<VectorPath> OutlinePaths(const std::vector<pile::Tile>& tiles, double offset,
                                     pile::Report& report) {
    std::vector<VectorPath> paths;
    for (const pile::Tile& tile : tiles) {
        // Starts after an undrawn edge, if there is one, so that each run of edges is one line;
        // otherwise at slot 0.
        int undrawn = 0;
        while (undrawn < kSlotCount && tile.kinds[undrawn] != EdgeKind::None)
            ++undrawn;
        const bool closed = undrawn == kSlotCount;
        const int first = closed ? kSlotCount - 1 : undrawn;
        VectorPath outline;
        for (int step = 1; step <= kSlotCount; ++step) {
            const int slot = (first + step) % kSlotCount;
            if (tile.kinds[slot] == EdgeKind::None) {
                outline.push_back({}); // the next edge starts a line of its own
                continue;
            }
            Append(outline, EdgePoints(tile.kinds[slot], tile.centre, slot), kRunsBackwards[slot]);
        }
        std::erase_if(outline, [](const Polyline& line) { return line.points.empty(); });
        if (closed) {
            CloseWhereItStarted(outline.front());
            paths.push_back(offset > 0 ? Grown(outline.front(), offset) : std::move(outline));
            continue;
        }
        std::vector<int> undrawnSlots;
        for (int slot = 0; slot < kSlotCount; ++slot) {
            if (tile.kinds[slot] == EdgeKind::None)
                undrawnSlots.push_back(slot);
        }
        report.Add(pile::Severity::Warning, "outline-open", [&](pile::Diagnostic& diagnostic) {
            diagnostic.where = tile.start;
            pile::AppendTo(diagnostic.message, "the outline of tile ", tile.column, ',', tile.row,
                           " is open: its ", pile::EdgesNamed(undrawnSlots),
                           undrawnSlots.size() == 1 ? " is" : " are", " not drawn",
                           offset > 0 ? ", so it is not grown by the kerf" : "");
            diagnostic.tile = pile::TileRef{tile.column, tile.row, -1, tile.start};
        });
        paths.push_back(std::move(outline));
    }
    return paths;
}

std::vector<VectorPath> CutPaths(const std::vector<pile::Tile>& tiles) {
    struct Choice {
        EdgeKind kind;
        const pile::Tile* tile;
        int slot;
    };
    std::unordered_map<std::uint64_t, std::size_t> chosenAt;
    std::vector<Choice> choices;
    for (const pile::Tile& tile : tiles) {
        for (int slot = 0; slot < kSlotCount; ++slot) {
            const EdgeKind kind = tile.kinds[slot];
            if (kind == EdgeKind::None)
                continue;
            const auto [found, added] = chosenAt.try_emplace(EdgeKey(tile, slot), choices.size());
            if (added)
                choices.push_back({kind, &tile, slot});
            else if (choices[found->second].kind == EdgeKind::Female && kind == EdgeKind::Male)
                choices[found->second] = {kind, &tile, slot};
        }
    }
    CutGraph graph;
    for (const Choice& choice : choices)
        graph.AddEdge(EdgePoints(choice.kind, choice.tile->centre, choice.slot));
    return graph.Paths();
}

} // namespace kortiva::render
