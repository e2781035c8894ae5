// Makes puzzles with fixed tiles side by side with the answer-set peer (bench/asppeer.h) on the
// same random sets, and proves them unique, and prints medians.
//   puzzlepeers [--seeds N] [--cap SECONDS] [--peers-up-to SIDE] [--plain SHARE] SIDE...
// The peer fixes a tile of the set at a random cell where another solution differs, until there
// is none, then drops each fixed tile that is not needed. A run stopped at the cap counts as
// "> cap".
#include "asppeer.h"
#include "peerarguments.h"

#include "solve/clues.h"
#include "solve/generate.h"
#include "solve/uniqueness.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace kortiva;
using Clock = std::chrono::steady_clock;
using bench::Median;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// When `stopped` is true, `seconds` is the cap itself and `fixed` the number of tiles held when
// time ran out.
struct Made {
    double seconds;
    std::size_t fixed;
    bool stopped;
};

// The peer's puzzle: fixed tiles at random differing cells until unique, then the needless ones
// dropped.
Made PeerPuzzle(const solve::Board& board, const std::vector<solve::Pattern>& set, int seed,
                double cap) {
    const Clock::time_point start = Clock::now();
    const bench::Deadline deadline =
        start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(cap));
    // Board and set are held by reference in the peer, so both have to outlive it.
    const bench::AspPeer peer(board, set);
    solve::Random random(static_cast<std::uint64_t>(seed));
    std::vector<solve::FixedTile> fixed;
    std::vector<solve::Pattern> other;
    // Each round asks for a solution that keeps the fixed tiles but is not the set's own, and
    // fixes one more tile to rule it out. That solution agrees with the set on the fixed cells, so
    // a differing cell is always a new one, and the loop ends after at most as many rounds as
    // there are cells.
    for (;;) {
        const bench::AspPeer::Answer answer = peer.Other(fixed, deadline, other);
        if (answer == bench::AspPeer::Answer::Stopped)
            return {cap, fixed.size(), true};
        if (answer == bench::AspPeer::Answer::None)
            break;
        std::vector<int> differing;
        for (int cell = 0; cell < board.Size(); ++cell) {
            if (other[static_cast<std::size_t>(cell)] != set[static_cast<std::size_t>(cell)])
                differing.push_back(cell);
        }
        const int cell = differing[random.Below(differing.size())];
        fixed.push_back({cell, set[static_cast<std::size_t>(cell)]});
    }
    // One pass is enough: a tile needed beside many others is still needed once some of those are
    // gone. For tiles A, B, C with only B needed, A goes and B moves to index 0; B is taken out,
    // put back and passed, and C at index 1 goes.
    for (std::size_t at = 0; at < fixed.size();) {
        const solve::FixedTile tile = fixed[at];
        fixed.erase(fixed.begin() + static_cast<std::ptrdiff_t>(at));
        const bench::AspPeer::Answer answer = peer.Other(fixed, deadline, other);
        // The tile under test is out of the list at this point but not shown to be needless, so it
        // is added back to the number.
        if (answer == bench::AspPeer::Answer::Stopped)
            return {cap, fixed.size() + 1, true};
        // Another solution exists without this tile, so it returns to its old place and the index
        // moves on. Otherwise the index stays, as the next tile has slid into it.
        if (answer == bench::AspPeer::Answer::Found)
            fixed.insert(fixed.begin() + static_cast<std::ptrdiff_t>(at++), tile);
    }
    return {SecondsSince(start), fixed.size(), false};
}

} // namespace

int main(int argc, char** argv) {
    // The bindings take the members of PeerArguments in their declared order. The cap here covers
    // making one whole puzzle, not one call of the solver.
    const auto [seeds, cap, peersUpTo, plain, sides] =
        bench::ParsePeerArguments(argc, argv, 1, {.cap = 300, .peersUpTo = 5, .sides = {}});
    const bool peer = bench::AspPeer::Available();
    for (const int side : sides) {
        const solve::Board board = solve::Board::Hexagon(side);
        std::vector<double> made, shares, proofs, peerMade, peerShares;
        int stopped = 0;
        int peerStopped = 0;
        for (int seed = 1; seed <= seeds; ++seed) {
            solve::Random random(static_cast<std::uint64_t>(seed));
            solve::StopRule stop;
            stop.deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                               std::chrono::duration<double>(cap));
            const Clock::time_point start = Clock::now();
            solve::MadePuzzle puzzle;
            const bool done =
                solve::MakePuzzle(board, plain, random, stop, puzzle) == solve::Ending::Complete;
            // A stopped run enters as the cap, the least it can have taken, so that hard seeds
            // still weigh in the median instead of dropping out.
            made.push_back(done ? SecondsSince(start) : cap);
            stopped += !done;
            std::printf("  seed %d: kortiva", seed);
            if (done) {
                shares.push_back(static_cast<double>(puzzle.fixed.size()) / board.Size());
                const solve::Kinds kinds(solve::TilesOf(puzzle.patterns));
                solve::Uniqueness answer;
                solve::Counters figures;
                // The clock starts after the kinds are built, so the proof alone is timed.
                const Clock::time_point proving = Clock::now();
                solve::CheckUnique({board, kinds, solve::BorderRule::Plain, puzzle.fixed}, {},
                                   answer, figures);
                proofs.push_back(SecondsSince(proving));
                std::printf(" %zu fixed in %.3f s, proved in %.3f s", puzzle.fixed.size(),
                            made.back(), proofs.back());
            } else {
                std::printf(" > %.0f s", cap);
            }
            if (peer && side <= peersUpTo) {
                // A fresh generator from the same seed, because MakePuzzle has already drawn an
                // amount from `random` that depends on its run.
                solve::Random again(static_cast<std::uint64_t>(seed));
                // This `peer` hides the flag of the same name until the end of the block.
                const Made peer =
                    PeerPuzzle(board, solve::RandomFitting(board, plain, again), seed, cap);
                peerMade.push_back(peer.seconds);
                peerStopped += peer.stopped;
                // A stopped run has not finished dropping needless tiles, so its number would
                // spoil the median share.
                if (!peer.stopped)
                    peerShares.push_back(static_cast<double>(peer.fixed) / board.Size());
                std::printf("; peer %s%zu fixed in %.3f s", peer.stopped ? "stopped at " : "",
                            peer.fixed, peer.seconds);
            }
            std::printf("\n");
            std::fflush(stdout);
        }
        std::printf("side %d (%d tiles), puzzles, median of %d seeds, cap %.0f s:\n", side,
                    board.Size(), seeds, cap);
        // With more than half of the runs stopped, say 6 of 10, the median falls among them and is
        // known only as a lower bound, hence the "> ". Median needs at least one value, so with no
        // finished run the share and the proof time print as 0.
        std::printf("  kortiva: made in %s%.3f s (%d stopped), %.1f%% of the tiles fixed, "
                    "proved unique in %.3f s\n",
                    stopped * 2 > seeds ? "> " : "", Median(made), stopped,
                    shares.empty() ? 0.0 : 100 * Median(shares),
                    proofs.empty() ? 0.0 : Median(proofs));
        // Empty when the peer cannot be run or the side is above the peers' limit; the line is
        // then left out.
        if (!peerMade.empty())
            std::printf("  answer-set peer (gringo + clasp): made in %s%.3f s (%d stopped), "
                        "%.1f%% of the tiles fixed\n",
                        peerStopped * 2 > seeds ? "> " : "", Median(peerMade), peerStopped,
                        peerShares.empty() ? 0.0 : 100 * Median(peerShares));
        // Flushed after each side, so that results show during a long run even when the output
        // goes to a pipe or a file.
        std::fflush(stdout);
    }
    return 0;
}
