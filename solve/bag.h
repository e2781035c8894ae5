#pragma once

#include "pile/report.h"
#include "solve/board.h"

#include <array>
#include <span>
#include <string>
#include <vector>

namespace kortiva::solve {

// A tile of a pile as the solver takes it: where it lies, its six edge codes as written and the
// kinds they name, and where its record begins.
struct BagTile {
    Cell cell;
    std::array<char, grid::kSlotCount> codes;
    grid::EdgeKinds kinds;
    reader::Position start;
};

// What a pile is read for: a bag, whose tiles need six edge codes from M, m, F, f and -; a
// board, of which only the cells count, each listed once; both at once; or the tiles fixed on a
// board, with their codes, a cell each.
enum class PileUse { Bag, Board, BagOnItsBoard, Fixed };

// Reads a pile as `check` does. Every failure that would stop the import is an error in
// `report`, and so is, in a bag, every tile whose edge codes `check` warns of, and in a board a
// cell listed again. Throws pile::ReportedErrors, after reading the whole pile, when an error
// was reported.
std::vector<BagTile> ReadTiles(const std::string& path, PileUse use, pile::Report& report);

// The cells of the tiles, in their order.
std::vector<Cell> CellsOf(std::span<const BagTile> tiles);
std::vector<grid::EdgeKinds> KindsOf(std::span<const BagTile> tiles);

} // namespace kortiva::solve
