// Times the solver side by side with its two peers (bench/peers.h) on random bags that fit a
// hexagon, each seed's bag handed to all three in one run, and prints medians and ratios.
//   solvepeers first|count [--seeds N] [--cap SECONDS] [--peers-up-to SIDE] [--plain SHARE] SIDE...
// A peer's run stops at the cap and counts as "> cap"; the solver's own runs stop there too.
#include "peerarguments.h"
#include "peers.h"

#include "solve/count.h"
#include "solve/generate.h"
#include "solve/search.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace kortiva;
using Clock = std::chrono::steady_clock;

// One run's result; MedianRatio also uses it, with a ratio in place of the seconds.
struct Timing {
    double seconds;
    bool capped; // stopped at the cap: a lower bound
    std::int64_t solutions;
};

// Gives the run an absolute deadline and expects back whether it finished and how many solutions
// it found. Stopping is up to the run itself: nothing here interrupts it.
Timing Time(double cap, const std::function<std::pair<bool, std::int64_t>(bench::Deadline)>& run) {
    const Clock::time_point start = Clock::now();
    // The cap is in fractional seconds and has to be cast to the clock's own ticks before the sum
    // can be a Deadline.
    const auto deadline =
        start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(cap));
    const auto [finished, solutions] = run(deadline);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // An unfinished run is never recorded below the cap: with a cap of 10 s, one that gives up at
    // 9.8 s is stored as 10 s, and one that overruns to 10.3 s keeps its 10.3 s.
    return {finished ? seconds : std::max(seconds, cap), !finished, solutions};
}

// The median of the times, and whether it is only a lower bound.
std::string Median(std::vector<Timing> timings) {
    // Sorts its own copy. The caller's list must stay in seed order, because MedianRatio pairs the
    // runs by index.
    std::sort(timings.begin(), timings.end(),
              [](const Timing& one, const Timing& other) { return one.seconds < other.seconds; });
    // Needs at least one timing. Of five this is index 2, the middle; of four it is also index 2,
    // the upper of the two middle ones.
    const Timing& middle = timings[timings.size() / 2];
    // With an even count, the mean of the two middle ones.
    double seconds = middle.seconds;
    bool capped = middle.capped;
    if (timings.size() % 2 == 0) {
        const Timing& below = timings[timings.size() / 2 - 1];
        seconds = (seconds + below.seconds) / 2;
        // A mean with a lower bound in it is itself only a lower bound.
        capped = capped || below.capped;
    }
    char text[64];
    std::snprintf(text, sizeof text, "%s%.4f s", capped ? "> " : "", seconds);
    int over = 0;
    for (const Timing& timing : timings)
        over += timing.capped;
    std::string result = text;
    std::snprintf(text, sizeof text, ", at most %.4f s", timings.back().seconds);
    // The list is sorted, so the last is the slowest. If it was stopped at the cap, no upper limit
    // is known and the phrase is left out.
    if (!timings.back().capped)
        result += text;
    if (over > 0)
        result += " (" + std::to_string(over) + " of " + std::to_string(timings.size()) +
                  " stopped at the cap)";
    return result;
}

// The median of the peer's time over the solver's, seed by seed.
std::string MedianRatio(const std::vector<Timing>& peer, const std::vector<Timing>& ours) {
    std::vector<Timing> ratios;
    // Both lists must hold the same seeds in the same order. The floor of a microsecond keeps a
    // time of zero from dividing; a peer stopped at the cap makes its ratio a lower bound.
    for (std::size_t at = 0; at < peer.size(); ++at)
        ratios.push_back({peer[at].seconds / std::max(ours[at].seconds, 1e-6), peer[at].capped, 0});
    std::sort(ratios.begin(), ratios.end(),
              [](const Timing& one, const Timing& other) { return one.seconds < other.seconds; });
    const Timing& middle = ratios[ratios.size() / 2];
    char text[64];
    std::snprintf(text, sizeof text, "%s%.1f times", middle.capped ? "at least " : "",
                  middle.seconds);
    return text;
}

} // namespace

// For each side, builds one bag per seed, times the solver and then the peers on it, and prints
// the medians once all the seeds are done.
int main(int argc, char* argv[]) {
    if (argc < 3 || (std::strcmp(argv[1], "first") != 0 && std::strcmp(argv[1], "count") != 0)) {
        std::fprintf(stderr, "usage: solvepeers first|count [--seeds N] [--cap SECONDS] "
                             "[--peers-up-to SIDE] [--plain SHARE] SIDE...\n");
        return 2;
    }
    const bool count = std::strcmp(argv[1], "count") == 0;
    // These names bind to the returned members by position, not by name.
    const auto [seeds, cap, peersUpTo, plain, sides] = bench::ParsePeerArguments(argc, argv, 2, {});
    for (const int side : sides) {
        const solve::Board board = solve::Board::Hexagon(side);
        std::vector<Timing> ours;
        std::vector<Timing> sat;
        std::vector<Timing> plainPeer;
        std::int64_t exact = 0;
        std::int64_t mostSolutions = 0;
        for (int seed = 1; seed <= seeds; ++seed) {
            // One generator feeds both RandomFitting and ListTiles, so a seed's bag depends on the
            // order of those two calls.
            solve::Random random(static_cast<std::uint64_t>(seed));
            const std::vector<solve::Pattern> set = solve::RandomFitting(board, plain, random);
            std::vector<grid::EdgeKinds> bag;
            for (const solve::PlacedTile& tile : solve::ListTiles(board, set, true, random))
                bag.push_back(grid::EdgeKinds::FromBits(tile.pattern));
            // The bag is made outside the timing, but building Kinds and the search counts towards
            // it, as building the clauses does for the SAT peer.
            ours.push_back(Time(cap, [&](bench::Deadline deadline) {
                const solve::Kinds kinds(bag);
                solve::StopRule stop;
                stop.deadline = deadline;
                if (count) {
                    solve::Counting counting(board, kinds, solve::BorderRule::Plain, stop);
                    solve::Tally tally;
                    const bool done = counting.Count(0, tally) == solve::Ending::Complete;
                    return std::pair{done, static_cast<std::int64_t>(tally.solutions)};
                }
                solve::Search search(board, kinds, solve::BorderRule::Plain, stop);
                std::vector<solve::Pattern> solution;
                const bool done = search.First(solution) == solve::Ending::Complete;
                // Finished only with a solution in hand; the number of solutions is then 1,
                // otherwise 0.
                return std::pair{done && !solution.empty(), std::int64_t{!solution.empty()}};
            }));
            exact += !ours.back().capped;
            mostSolutions = std::max(mostSolutions, ours.back().solutions);
            // The solver is timed before this, so larger sides still get its row. With a limit of
            // 4, side 5 leaves both peer lists empty.
            if (side > peersUpTo)
                continue;
            sat.push_back(Time(cap, [&](bench::Deadline deadline) {
                const bench::PeerResult result = bench::SatPeer(board, bag, count, deadline);
                return std::pair{result.finished, result.solutions};
            }));
            plainPeer.push_back(Time(cap, [&](bench::Deadline deadline) {
                const bench::PeerResult result = bench::PlainPeer(board, bag, count, deadline);
                return std::pair{result.finished, result.solutions};
            }));
            // Counts are compared only when both runs finished, since a stopped run has counted
            // just part of the solutions. A difference is printed and the benchmark goes on.
            if (count && !ours.back().capped && !sat.back().capped &&
                sat.back().solutions != ours.back().solutions)
                std::printf("  seed %d: the SAT peer counts %lld solutions, the solver %lld\n",
                            seed, static_cast<long long>(sat.back().solutions),
                            static_cast<long long>(ours.back().solutions));
        }
        std::printf("side %d (%d tiles), %s, median of %d seeds, cap %.0f s:\n", side, board.Size(),
                    count ? "count" : "first solution", seeds, cap);
        std::printf("  kortiva:   %s", Median(ours).c_str());
        if (count)
            std::printf("; %lld of %d counted exactly, at most %lld solutions",
                        static_cast<long long>(exact), seeds,
                        static_cast<long long>(mostSolutions));
        std::printf("\n");
        // Both peer lists are filled together, so testing one is enough; Median could not take an
        // empty list.
        if (!sat.empty()) {
            std::printf("  SAT peer:  %s; kortiva faster by %s\n", Median(sat).c_str(),
                        MedianRatio(sat, ours).c_str());
            // A ratio below 1 means the peer was the faster: 0.5 times is a peer that took half as
            // long.
            std::printf("  plain:     %s; kortiva faster by %s\n", Median(plainPeer).c_str(),
                        MedianRatio(plainPeer, ours).c_str());
        }
        // Output to a file or pipe is buffered, so this shows each side's figures before the next,
        // possibly much longer, side starts.
        std::fflush(stdout);
    }
    return 0;
}
