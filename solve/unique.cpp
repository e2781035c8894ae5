#include "solve/unique.h"

#include "solve/count.h"
#include "solve/generate.h"
#include "solve/uniqueness.h"

#include <utility>

namespace kortiva::solve {
namespace {

using grid::EdgeKind;

// Solutions counted at most for each set: enough to tell how far it is from unique.
constexpr std::int64_t kCountLimit = 64;
// Changes to one random set before the next is drawn.
constexpr std::int64_t kChangesPerSet = 200;

// The shared edges where the other solution differs from the set, each as a cell and a slot.
std::vector<std::pair<int, int>> DifferingEdges(const Board& board, const std::vector<Pattern>& set,
                                                const std::vector<Pattern>& other) {
    std::vector<std::pair<int, int>> differing;
    for (int cell = 0; cell < board.Size(); ++cell) {
        const auto mine = grid::EdgeKinds::FromBits(set[static_cast<std::size_t>(cell)]);
        const auto theirs = grid::EdgeKinds::FromBits(other[static_cast<std::size_t>(cell)]);
        for (int slot = 0; slot < grid::kSlotCount; ++slot) {
            if (mine[slot] != theirs[slot] &&
                board.Neighbours(cell)[static_cast<std::size_t>(slot)] != kNoCell)
                differing.emplace_back(cell, slot);
        }
    }
    return differing;
}

// Sets the shared edge across `slot` of `cell` (and the edge that meets it) to another of
// tab-notch, notch-tab and plain-plain.
void ChangeEdge(const Board& board, std::vector<Pattern>& set, int cell, int slot, Random& random) {
    const int neighbour = board.Neighbours(cell)[static_cast<std::size_t>(slot)];
    grid::EdgeKinds here = grid::EdgeKinds::FromBits(set[static_cast<std::size_t>(cell)]);
    grid::EdgeKinds there = grid::EdgeKinds::FromBits(set[static_cast<std::size_t>(neighbour)]);
    constexpr std::pair<EdgeKind, EdgeKind> kPairs[] = {{EdgeKind::Male, EdgeKind::Female},
                                                        {EdgeKind::Female, EdgeKind::Male},
                                                        {EdgeKind::Plain, EdgeKind::Plain}};
    int now = 0;
    while (kPairs[now].first != here[slot])
        ++now;
    const auto& [mine, theirs] = kPairs[(now + 1 + random.Below(2)) % 3];
    here.Set(slot, mine);
    there.Set(grid::FacingSlot(slot), theirs);
    set[static_cast<std::size_t>(cell)] = here.Bits();
    set[static_cast<std::size_t>(neighbour)] = there.Bits();
}

} // namespace

// Counts the solutions of a random set; while another solution than the set's own (turned or
// not) remains, changes a shared edge of the set where that solution differs from it, which
// takes from the other solution the tiles it used there. A change that leaves more solutions
// than before is mostly undone, and the next change is then made to the set before it.
Ending GenerateUnique(const Board& board, double plainShare, Random& random, const StopRule& stop,
                      UniqueSet& found) {
    for (;;) {
        std::vector<Pattern> set = RandomFitting(board, plainShare, random);
        ++found.sets;
        std::vector<Pattern> before;
        SolutionCount solutionsBefore = kCountLimit + 1;
        for (std::int64_t change = 0; change <= kChangesPerSet; ++change) {
            const Kinds kinds(TilesOf(set));
            Counting counting(board, kinds, BorderRule::Plain, stop);
            Tally tally;
            const Ending ending = counting.Count(kCountLimit, tally);
            ++found.counts;
            if (Stopped(ending))
                return ending;
            if (ending == Ending::Complete && tally.UpToTurning() == 1) {
                found.patterns = std::move(set);
                return Ending::Complete;
            }
            if (tally.solutions > solutionsBefore && random.Below(4) != 0) {
                set = before;
            } else {
                before = set;
                solutionsBefore = tally.solutions;
            }
            std::vector<Pattern> other;
            Counters figures;
            const Kinds setKinds(TilesOf(set));
            if (const Ending search = OtherSolution({board, setKinds}, set, stop, other, figures);
                Stopped(search))
                return search;
            if (other.empty())
                break;
            const std::vector<std::pair<int, int>> differing = DifferingEdges(board, set, other);
            if (differing.empty())
                break;
            const auto [cell, slot] = differing[random.Below(differing.size())];
            ChangeEdge(board, set, cell, slot, random);
            ++found.changes;
        }
    }
}

} // namespace kortiva::solve
