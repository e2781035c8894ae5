#pragma once

#include "solve/board.h"
#include "solve/kinds.h"
#include "solve/model.h"
#include "solve/random.h"
#include "solve/stop.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kortiva::solve {

// A puzzle made for a board: a random set of tiles, solved, and the tiles of it to fix on their
// cells so that this solution is the only one.
struct MadePuzzle {
    std::vector<Pattern> patterns; // each cell's; empty until a puzzle is made
    std::vector<FixedTile> fixed;  // in the order of the board's cells
    std::int64_t sets = 0;         // random sets drawn
    std::int64_t steps = 0;        // searches for another solution
    // Fixed tiles not yet tried for taking out when the rule stopped the work: they may not be
    // needed. 0 when every one was tried.
    std::size_t untried = 0;
};

// Draws a random set that fits the board (as RandomFitting makes them), fixes every tile of it,
// and takes out, one at a time, each fixed tile that the others make needless: taking out any
// one that is left lets another solution in. Ending::TimeLimit or Ending::Interrupted when the
// rule stops it first; the set is then still the only solution with the fixed tiles as they
// stand, but some of them may not be needed. The searches run on `jobs` threads; the same random
// numbers make the same puzzle, whatever the threads.
Ending MakePuzzle(const Board& board, double plainShare, Random& random, const StopRule& stop,
                  MadePuzzle& made, int jobs = 1);

} // namespace kortiva::solve
