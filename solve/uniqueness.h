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

// A solution of the puzzle other than `known` and its turns, in `other`, looked for on `jobs`
// threads: Ending::Limit when there is one, Ending::Complete when there is none. Which one is
// found may change from run to run on several threads; whether there is one does not. The
// search's counters are added to `figures`.
Ending OtherSolution(const Puzzle& puzzle, const std::vector<Pattern>& known, const StopRule& stop,
                     std::vector<Pattern>& other, Counters& figures, int jobs = 1);

// A first solution of the puzzle and, where there is one, a second that is not the first turned.
struct Uniqueness {
    std::vector<Pattern> first;  // empty when there is no solution at all
    std::vector<Pattern> second; // empty when the first is the only one
};

// The cells that hold different patterns in the two fillings of one board.
int DifferingCells(const std::vector<Pattern>& one, const std::vector<Pattern>& other);

// Finds a first solution, then either proves that there is no other or finds one, on `jobs`
// threads.
Ending CheckUnique(const Puzzle& puzzle, const StopRule& stop, Uniqueness& answer,
                   Counters& figures, int jobs = 1);

} // namespace kortiva::solve
