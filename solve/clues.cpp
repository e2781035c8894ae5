#include "solve/clues.h"

#include "solve/generate.h"
#include "solve/uniqueness.h"

#include <algorithm>
#include <utility>

namespace kortiva::solve {
namespace {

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

} // namespace

Ending MakePuzzle(const Board& board, double plainShare, Random& random, const StopRule& stop,
                  MadePuzzle& made, int jobs) {
    made.patterns = RandomFitting(board, plainShare, random);
    ++made.sets;
    const Kinds kinds(TilesOf(made.patterns));
    made.fixed = EveryTile(made.patterns, random);
    Counters figures;
    // Taking out a fixed tile lets in no other solution where the others say where it goes. A
    // tile kept once stays needed, as taking out more tiles only lets in more solutions.
    Ending ending = Ending::Complete;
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
        ending = OtherSolution(puzzle, made.patterns, stop, other, figures, jobs);
        // Stopped, the tile goes back: with it, the fixed tiles still leave one solution.
        if (Stopped(ending) || !other.empty())
            made.fixed.insert(made.fixed.begin() + static_cast<std::ptrdiff_t>(at++), tile);
        if (Stopped(ending)) {
            made.untried = made.fixed.size() - at + 1;
            break;
        }
    }
    std::sort(made.fixed.begin(), made.fixed.end(),
              [](const FixedTile& one, const FixedTile& other) { return one.cell < other.cell; });
    return Stopped(ending) ? ending : Ending::Complete;
}

} // namespace kortiva::solve
