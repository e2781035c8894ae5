#pragma once

#include "pile/report.h"
#include "solve/board.h"
#include "solve/kinds.h"
#include "solve/model.h"

#include <span>
#include <string>
#include <vector>

// The tiles that a puzzle fixes on its board, in a pile file of their own: each stands on its
// cell, turned as written.
namespace kortiva::solve {

// Reads the fixed tiles and checks them against the bag and the board, each error in check's
// form in `report`: edge codes that `check` warns of, and a cell listed again, as for a bag; a
// cell that is not the board's ("fixed-off-board"); a tile that is none of the bag's in any
// turn ("fixed-not-in-bag"), or one more of a kind than the bag holds ("fixed-too-many"); an
// edge that does not fit the fixed tile across it ("edges-misfit") or the border
// ("fixed-on-border"). Throws pile::ReportedErrors, after reading the whole file, when an error
// was reported.
std::vector<FixedTile> ReadFixed(const std::string& path, const Board& board, const Kinds& kinds,
                                 BorderRule border, pile::Report& report);

// The file of fixed tiles: a line a tile, on its cell, as it stands.
std::string FixedText(const Board& board, std::span<const FixedTile> fixed);

} // namespace kortiva::solve
