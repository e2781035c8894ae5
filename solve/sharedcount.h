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

// Counting::Find on `jobs` threads, each looking in branches of the cut in turn: a solution that
// `wanted` takes (which may be called from each thread, one at a time), or none. Which one is
// found first may change from run to run; whether there is one does not.
Ending FindShared(const Puzzle& puzzle, int jobs, const Counting::SolutionTest& wanted,
                  const StopRule& stop, std::vector<Pattern>& found, Counters& figures);

// Estimates the puzzle's solutions from random probes of the count's branches, on `jobs`
// threads, until the stop rule says or, where `probes` is above 0, after about that many probes.
Ending EstimateSolutions(const Puzzle& puzzle, int jobs, std::int64_t probes, std::uint64_t seed,
                         const StopRule& stop, Estimate& estimate);

} // namespace kortiva::solve
