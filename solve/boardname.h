#pragma once

#include "pile/report.h"
#include "solve/bag.h"
#include "solve/board.h"

#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

// The boards that a command line names: "pile", the cells that the bag's own file lists;
// "hexagon:N", a hexagon of side N; any other name, a pile file whose cells make the board.
namespace kortiva::solve {

inline constexpr std::string_view kBagsOwnCells = "pile";

// The side that a name of the form hexagon:N gives, 0 where N is not a whole number; none
// where the name does not begin with "hexagon:".
std::optional<int> HexagonSide(std::string_view name);

// Whether the name names a pile file.
bool NamesBoardFile(std::string_view name);

// Why the name cannot name a board, as far as the name shows it: a hexagon without a side or
// too large for the grid, or the bag's own cells where there is no bag. Empty when it can.
std::string BoardNameProblem(std::string_view name, bool withBag = true);

// The board that the name names; `bag` gives the cells for kBagsOwnCells. A board file's
// diagnostics go to `diagnostics` in `style`: its errors throw pile::ReportedErrors; a file
// without cells, or a hexagon that does not fit the grid, pile::CommandError, in the words of
// the option --board.
Board BoardNamed(const std::string& name, std::span<const BagTile> bag,
                 const pile::ReportStyle& style, std::ostream& diagnostics);

} // namespace kortiva::solve
