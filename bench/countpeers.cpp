// Counts random bags side by side with the answer-set peer (bench/asppeer.h, clasp counting every
// model), on one thread and on two, and checks the estimate against the exact count; prints
// medians.
//   countpeers [--seeds N] [--cap SECONDS] [--peers-up-to SIDE] [--plain SHARE] SIDE...
// A count stopped at the cap is "at least"; its estimate then has nothing to be checked against.
#include "asppeer.h"
#include "peerarguments.h"

#include "solve/generate.h"
#include "solve/sharedcount.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace kortiva;
using Clock = std::chrono::steady_clock;
using bench::Median;

// Seconds of probes for each estimate.
constexpr double kEstimateSeconds = 1;

// The steady clock does not jump when the system time is set, so a span measured with it cannot
// come out negative.
double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// One run's figures, kept as doubles so that they go straight into the vectors whose medians are
// printed. When `exact` is false, `solutions` is what was counted before the cap, and so a lower
// bound.
struct Counted {
    double seconds = 0;
    bool exact = false;
    double solutions = 0;
    double placements = 0;
};

// The deadline is reckoned from the same instant as the measured time, so a run stopped at the cap
// reads as about `cap` seconds. The count is exact only when the ending is Complete.
Counted Count(const solve::Puzzle& puzzle, int jobs, double cap) {
    solve::StopRule stop;
    const Clock::time_point start = Clock::now();
    stop.deadline =
        start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(cap));
    solve::SharedCount result;
    const solve::Ending ending = solve::CountShared(puzzle, {1, 1, jobs}, stop, {}, result);
    return {SecondsSince(start), ending == solve::Ending::Complete,
            static_cast<double>(result.tally.solutions),
            static_cast<double>(result.figures.placements)};
}

} // namespace

int main(int argc, char* argv[]) {
    // The bindings follow the order of the members of PeerArguments, so a member added or moved
    // there has to be added or moved here. Seeds and plain share start from the struct's own
    // defaults, 10 and a third.
    const auto [seeds, cap, peersUpTo, plain, sides] =
        bench::ParsePeerArguments(argc, argv, 1, {.cap = 10, .peersUpTo = 4, .sides = {}});
    const bool peer = bench::AspPeer::Available();
    for (const int side : sides) {
        const solve::Board board = solve::Board::Hexagon(side);
        std::vector<double> one, two, nodes, errors, clasp;
        std::vector<double> oneFound, twoFound, claspFound; // solutions, all or at least so many
        int exact = 0, inside = 0, claspDone = 0;
        double oneExact = 0, twoExact = 0;
        for (int seed = 1; seed <= seeds; ++seed) {
            solve::Random random(static_cast<std::uint64_t>(seed));
            const std::vector<solve::Pattern> set = solve::RandomFitting(board, plain, random);
            const solve::Kinds kinds(solve::TilesOf(set));
            const solve::Puzzle puzzle{board, kinds};
            // Both runs and the peer below get the same bag, so the times differ by thread count
            // or solver and not by puzzle.
            const Counted alone = Count(puzzle, 1, cap);
            const Counted shared = Count(puzzle, 2, cap);
            one.push_back(alone.seconds);
            two.push_back(shared.seconds);
            nodes.push_back(alone.placements);
            oneFound.push_back(alone.solutions);
            twoFound.push_back(shared.solutions);
            solve::StopRule stop;
            // The estimate has its own allowance, reckoned from here, however long the two counts
            // took.
            stop.deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                               std::chrono::duration<double>(kEstimateSeconds));
            solve::Estimate estimate;
            solve::EstimateSolutions(puzzle, 2, 0, static_cast<std::uint64_t>(seed), stop,
                                     estimate);
            // Speed and estimate are judged only on bags that both runs counted to the end: a
            // stopped run has neither a full time nor a full count to compare.
            if (alone.exact && shared.exact) {
                ++exact;
                oneExact += alone.seconds;
                twoExact += shared.seconds;
                const double ratio = estimate.value / alone.solutions;
                // The error is a factor of at least 1, the same for too low as for too high:
                // against 200 solutions, an estimate of 50 gives the ratio 0.25 and one of 800
                // gives 4, and both are entered as 4.
                errors.push_back(std::max(ratio, 1 / ratio));
                inside += alone.solutions >= estimate.low && alone.solutions <= estimate.high;
            }
            if (!peer || side > peersUpTo)
                continue;
            std::int64_t models = 0;
            // The clock starts before the peer is constructed, so its construction counts towards
            // its time and its cap.
            const Clock::time_point start = Clock::now();
            const bool done = bench::AspPeer(board, set)
                                  .Count(start + std::chrono::duration_cast<Clock::duration>(
                                                     std::chrono::duration<double>(cap)),
                                         models) == bench::AspPeer::Answer::Found;
            clasp.push_back(SecondsSince(start));
            claspFound.push_back(static_cast<double>(models));
            claspDone += done;
            // Two finished counts of one bag have to agree. The seed printed here, with the same
            // side and plain share, makes the bag again.
            if (done && alone.exact && static_cast<double>(models) != alone.solutions)
                std::printf("  seed %d: clasp counts %lld, kortiva %.0f\n", seed,
                            static_cast<long long>(models), alone.solutions);
        }
        std::printf("side %d (%d tiles), count, median of %d seeds, cap %.0f s:\n", side,
                    board.Size(), seeds, cap);
        std::printf("  kortiva, 1 thread:  %.4f s, %.0f placements, %.0f solutions; %d of %d "
                    "exact\n",
                    Median(one), Median(nodes), Median(oneFound), exact, seeds);
        std::printf("  kortiva, 2 threads: %.4f s, %.0f solutions", Median(two), Median(twoFound));
        // This is a ratio of summed times, not of medians: 6 s on one thread against 3 s on two
        // prints 2.00. The sum stays zero when no bag was counted exactly, and the division is
        // then left out.
        if (twoExact > 0)
            std::printf("; on the exact ones %.2f times as fast", oneExact / twoExact);
        std::printf("\n");
        if (!errors.empty())
            std::printf("  estimate in %.0f s: median error a factor of %.2f, the exact count "
                        "within its 95%% interval for %d of %d\n",
                        kEstimateSeconds, Median(errors), inside, exact);
        if (!clasp.empty())
            std::printf("  clasp:              %.4f s, %.0f solutions, %d of %d counted; kortiva "
                        "%.0f times as fast (medians)\n",
                        Median(clasp), Median(claspFound), claspDone,
                        static_cast<int>(clasp.size()), Median(clasp) / Median(one));
        std::fflush(stdout);
    }
    return 0;
}
