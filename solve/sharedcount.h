#pragma once

#include "solve/count.h"
#include "solve/estimate.h"
#include "solve/model.h"
#include "solve/number.h"
#include "solve/stop.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// A count cut into branches: counted on several threads, or in parts on several machines, and
// estimated from random probes of the same branches.
namespace kortiva::solve {

// Which share of a count to do, and on how many threads.
struct CountShare {
    int part = 1; // from 1 to parts
    int parts = 1;
    int jobs = 1;
    std::int64_t limit = 0; // stop at this many solutions; 0: none
};

// How far a count has come.
struct CountProgress {
    SolutionCount solutions = 0;
    std::size_t done = 0; // branches (and counts of the turns) counted whole
    std::size_t branches = 0;
};
using ProgressCall = std::function<void(const CountProgress& progress)>;

struct SharedCount {
    // A lower bound where the count stopped. With parts, `unturned` holds this part's share of
    // each turn's count.
    Tally tally;
    // The share's solutions: exact where it was counted whole, else the solutions counted and an
    // estimate of those in the branches left.
    Estimate estimate;
    Counters figures;
};

// What names a count: the board, the bag, the border rule, the fixed tiles and the way a count
// is cut, in sixteen hexadecimal digits. Parts with the same key are parts of the same count.
std::string CountKey(const Puzzle& puzzle);

// Counts part `share.part` of `share.parts` of the puzzle's solutions. Each part cuts the count
// into the same branches, the same way on every machine, and takes its own: the parts' tallies
// add up to the whole count's, and so do the threads'.
Ending CountShared(const Puzzle& puzzle, const CountShare& share, const StopRule& stop,
                   const ProgressCall& progress, SharedCount& result);

// A search for solutions on several threads, each looking in branches of a cut in turn.
class SharedFind {
public:
    // Cut into as many branches as the threads need, which keep the search's order.
    SharedFind(const Puzzle& puzzle, int jobs);

    std::size_t Branches() const noexcept { return mBranches.size(); }

    // Searches a branch (the `at`-th in the cut's order) with the thread's own search:
    // Ending::Limit when what it found there ends the search, Ending::Complete to go on, or
    // where its stop rule stopped it.
    using Look = std::function<Ending(Counting& counting, const Branch& branch, std::size_t at)>;
    // Each thread takes the next branch in the cut's order until one ends the search: then
    // Ending::Limit, and `endedAt` gives the first branch that did, as the threads go on only
    // in the branches before it. So every run ends at the same branch. Ending::Complete when
    // every branch was looked in to its end.
    Ending Each(const Look& look, const StopRule& stop, Counters& figures, std::size_t& endedAt);

    // A solution that `wanted` takes, the first that any thread finds, or none; `wanted` may be
    // called from several threads at once. The threads take turns with the branches, each for
    // an allowance of placements, and queue what a branch's allowance leaves with twice as
    // much: a solution in a late branch does not wait for early ones that hold none, and no
    // branch is looked in twice.
    Ending Find(const Counting::SolutionTest& wanted, const StopRule& stop,
                std::vector<Pattern>& found, Counters& figures);

private:
    Puzzle mPuzzle;
    int mJobs;
    std::vector<Branch> mBranches;
};

// Estimates the puzzle's solutions from random probes of the count's branches, on `jobs`
// threads, until the stop rule says or, where `probes` is above 0, after about that many probes.
Ending EstimateSolutions(const Puzzle& puzzle, int jobs, std::int64_t probes, std::uint64_t seed,
                         const StopRule& stop, Estimate& estimate);

} // namespace kortiva::solve
