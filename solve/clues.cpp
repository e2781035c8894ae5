#include "solve/clues.h"

#include "solve/generate.h"
#include "solve/uniqueness.h"

#include <algorithm>
#include <utility>

namespace kortiva::solve {
namespace {

// How far from a fixed tile taken out another solution is first looked for: two steps, the 19
// cells round it.
constexpr int kNearby = 2;

int PlainEdges(Pattern pattern) {
    const auto edges = grid::EdgeKinds::FromBits(pattern);
    int plain = 0;
    for (int slot = 0; slot < grid::kSlotCount; ++slot)
        plain += edges[slot] == grid::EdgeKind::Plain;
    return plain;
}

// Every tile of the set fixed, in the order in which to try taking them out. A plain edge says
// only that the edge across is plain too, while tabs and notches each rule out two kinds of edge
// across: so the tiles with the most plain edges go first, and those that are left say the most
// about their neighbours, which also keeps the proofs short. Among equals, at random.
std::vector<FixedTile> EveryTile(const std::vector<Pattern>& set, Random& random) {
    std::vector<FixedTile> fixed;
    for (std::size_t cell = 0; cell < set.size(); ++cell)
        fixed.push_back({static_cast<int>(cell), set[cell]});
    for (std::size_t at = fixed.size(); at-- > 1;)
        std::swap(fixed[at], fixed[random.Below(at + 1)]);
    std::stable_sort(fixed.begin(), fixed.end(), [](const FixedTile& one, const FixedTile& other) {
        return PlainEdges(one.pattern) > PlainEdges(other.pattern);
    });
    return fixed;
}

// The cells no more than `radius` steps from the cell.
std::vector<bool> Near(const Board& board, int cell, int radius) {
    std::vector<bool> near(static_cast<std::size_t>(board.Size()));
    near[static_cast<std::size_t>(cell)] = true;
    std::vector<int> ring{cell};
    for (int step = 0; step < radius; ++step) {
        std::vector<int> next;
        for (const int at : ring) {
            for (const int neighbour : board.Neighbours(at)) {
                if (neighbour != kNoCell && !near[static_cast<std::size_t>(neighbour)]) {
                    near[static_cast<std::size_t>(neighbour)] = true;
                    next.push_back(neighbour);
                }
            }
        }
        ring = std::move(next);
    }
    return near;
}

// Another solution that differs from the set only near the cell, where the set's tiles further
// off stay as they are. The solutions that taking out the cell's fixed tile lets in differ from
// the set there, and mostly there alone: this finds most of them in a small search, where the
// whole search may go through much of the board before it comes on one.
Ending OtherNearby(const Puzzle& puzzle, const std::vector<Pattern>& set, int cell,
                   const StopRule& stop, std::vector<Pattern>& other, Counters& figures) {
    const std::vector<bool> near = Near(puzzle.board, cell, kNearby);
    std::vector<FixedTile> held(puzzle.fixed.begin(), puzzle.fixed.end());
    std::vector<bool> fixed(set.size());
    for (const FixedTile& tile : puzzle.fixed)
        fixed[static_cast<std::size_t>(tile.cell)] = true;
    for (std::size_t at = 0; at < set.size(); ++at) {
        if (!near[at] && !fixed[at])
            held.push_back({static_cast<int>(at), set[at]});
    }
    const Ending ending =
        OtherSolution({puzzle.board, puzzle.kinds, puzzle.border, held, puzzle.barred}, set, stop,
                      other, figures);
    // A turn of the board that keeps the puzzle's fixed tiles, though not the tiles held here,
    // may carry the set onto the one found.
    if (!other.empty() &&
        std::ranges::any_of(TurnsKeeping(puzzle.board, puzzle.fixed), [&](const BoardTurn& turn) {
            return Board::TurnsOnto(turn, set, other);
        }))
        other.clear();
    return ending;
}

} // namespace

Ending MakePuzzle(const Board& board, double plainShare, Random& random, const StopRule& stop,
                  MadePuzzle& made, int jobs) {
    made.patterns = RandomFitting(board, plainShare, random);
    ++made.sets;
    const Kinds kinds(TilesOf(made.patterns));
    made.fixed = EveryTile(made.patterns, random);
    Counters figures;
    // Taking out a fixed tile lets in no other solution where the others say where it goes. A
    // tile kept once stays needed, as taking out more tiles only lets in more solutions. Before
    // the whole search, one near the tile's cell is quick to find the other solution, if any.
    for (std::size_t at = 0; at < made.fixed.size();) {
        const FixedTile tile = made.fixed[at];
        // With the tile the set is the only solution: any other differs from it on the tile's
        // cell, unless a turn of the board that keeps the fixed tiles carries the set onto it.
        const bool differsThere = TurnsKeeping(board, made.fixed).empty();
        made.fixed.erase(made.fixed.begin() + static_cast<std::ptrdiff_t>(at));
        std::vector<Pattern> other;
        ++made.steps;
        const Puzzle puzzle{board, kinds, BorderRule::Plain, made.fixed,
                            differsThere ? std::optional(tile) : std::nullopt};
        Ending ending = OtherNearby(puzzle, made.patterns, tile.cell, stop, other, figures);
        if (!Stopped(ending) && other.empty())
            ending = OtherSolution(puzzle, made.patterns, stop, other, figures, jobs);
        if (Stopped(ending)) {
            made.patterns.clear();
            made.fixed.clear();
            return ending;
        }
        if (!other.empty())
            made.fixed.insert(made.fixed.begin() + static_cast<std::ptrdiff_t>(at++), tile);
    }
    std::sort(made.fixed.begin(), made.fixed.end(),
              [](const FixedTile& one, const FixedTile& other) { return one.cell < other.cell; });
    return Ending::Complete;
}

} // namespace kortiva::solve
