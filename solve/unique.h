#pragma once

#include "solve/board.h"
#include "solve/kinds.h"
#include "solve/random.h"
#include "solve/stop.h"

#include <cstdint>
#include <vector>

namespace kortiva::solve {

struct UniqueSet {
    std::vector<Pattern> patterns; // each cell's, solved; empty until one is found
    std::int64_t sets = 0;         // random sets drawn
    std::int64_t changes = 0;      // shared edges changed in them
    std::int64_t counts = 0;       // sets counted
};

// Looks for a set of tiles that fills the board (as RandomFitting makes them) in exactly one way
// up to turning the whole board. Ending::TimeLimit or Ending::Interrupted when the rule stops it
// first.
Ending GenerateUnique(const Board& board, double plainShare, Random& random, const StopRule& stop,
                      UniqueSet& found);

} // namespace kortiva::solve
