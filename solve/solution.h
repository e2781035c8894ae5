#pragma once

#include "solve/bag.h"
#include "solve/board.h"
#include "solve/kinds.h"

#include <string>
#include <string_view>
#include <vector>

namespace kortiva::solve {

// Where a tile of the bag goes: a cell of the board, turned by `turn` sixths clockwise.
struct Placement {
    int cell;
    int turn;
};

// Hands out the bag's tiles to the cells of a solution (the pattern of each cell), in the bag's
// order: tile i goes to the first cell still free whose pattern is a turn of it.
std::vector<Placement> HandOut(const std::vector<grid::EdgeKinds>& bag,
                               const std::vector<Pattern>& solution);

// The tile's edge codes as written, turned by `turn` sixths clockwise.
std::string TurnedCodes(const BagTile& tile, int turn);

// Appends a line of a pile file: "column,row,codes" and its end.
void AppendPileLine(std::string& text, Cell cell, std::string_view codes);

// The solved pile: line i holds tile i of the bag on its cell, its edge codes as written, turned.
std::string PileText(const Board& board, const std::vector<BagTile>& bag,
                     const std::vector<Placement>& placements);

} // namespace kortiva::solve
