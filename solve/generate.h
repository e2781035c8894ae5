#pragma once

#include "solve/board.h"
#include "solve/kinds.h"
#include "solve/random.h"

#include <vector>

namespace kortiva::solve {

// A set of tiles that fits the board: a plain border, and on each shared edge two plain edges
// with the chance `plainShare`, otherwise a tab and a notch, either way round. The pattern of
// each cell, in the board's order.
std::vector<Pattern> RandomFitting(const Board& board, double plainShare, Random& random);

// A tile of the set as a pile lists it: where it lies and its pattern.
struct PlacedTile {
    Cell cell;
    Pattern pattern;
};

// The tiles of a solved set on their cells; shuffled, each turned at random and the list put
// in a random order over the same cells.
std::vector<PlacedTile> ListTiles(const Board& board, const std::vector<Pattern>& patterns,
                                  bool shuffled, Random& random);

} // namespace kortiva::solve
