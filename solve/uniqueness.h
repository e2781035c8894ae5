#pragma once

#include "solve/board.h"
#include "solve/kinds.h"
#include "solve/model.h"
#include "solve/stop.h"

#include <cstddef>
#include <span>
#include <vector>

// Whether a puzzle has one solution only. Solutions are told apart up to the turns of the board
// that keep its fixed tiles: one solution turned with the board is the same solution.
namespace kortiva::solve {

// A first solution of the puzzle, empty when there is none. Fixed tiles leave few solutions,
// which a search that starts over now and then seldom finds: then the count's search, which
// goes once through every way, looks for it.
Ending FirstSolution(const Puzzle& puzzle, const StopRule& stop, std::vector<Pattern>& solution,
                     Counters& figures);

// Solutions of the puzzle other than `known` and its turns, in `others`: as many as there are,
// up to `most`, looked for on `jobs` threads (which of them are found may then change from run to
// run; whether there are any does not). Ending::Complete when the search went to its end,
// Ending::Limit when it stopped at `most`. The search's counters are added to `figures`.
Ending OtherSolutions(const Puzzle& puzzle, const std::vector<Pattern>& known, std::size_t most,
                      const StopRule& stop, std::vector<std::vector<Pattern>>& others,
                      Counters& figures, int jobs = 1);

// A first solution of the puzzle and, where there is one, a second that is not the first turned.
struct Uniqueness {
    std::vector<Pattern> first;  // empty when there is no solution at all
    std::vector<Pattern> second; // empty when the first is the only one
};

// Finds a first solution, then either proves that there is no other or finds one.
Ending CheckUnique(const Puzzle& puzzle, const StopRule& stop, Uniqueness& answer,
                   Counters& figures);

} // namespace kortiva::solve
