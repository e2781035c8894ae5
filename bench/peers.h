#pragma once

#include "solve/board.h"
#include "solve/kinds.h"

#include <chrono>
#include <cstdint>
#include <vector>

namespace kortiva::bench {

// What a peer of the solver found before its deadline.
struct PeerResult {
    bool finished = false;      // solved, proved none, or counted all
    std::int64_t solutions = 0; // found (at most one when looking for the first)
};

using Deadline = std::chrono::steady_clock::time_point;

// The straightforward SAT model, solved by CaDiCaL: a variable for each tile, cell and turn that
// implies the edge values on that cell's sides, exactly one tile on each cell and one cell for
// each tile. Counting blocks the edge values of each solution found and solves again.
PeerResult SatPeer(const solve::Board& board, const std::vector<grid::EdgeKinds>& bag, bool count,
                   Deadline deadline);

// The plain program: cells in row order, each kind of tile left and each of its turns tried
// against the neighbours already placed.
PeerResult PlainPeer(const solve::Board& board, const std::vector<grid::EdgeKinds>& bag, bool count,
                     Deadline deadline);

} // namespace kortiva::bench
