/*
 * Turns a board's name into a Board, or into words on why it names none. HexagonSide splits the
 * names, and the other functions act on its answer: no value for a name without the prefix, 0 for
 * a malformed side.
 */
#include "solve/boardname.h"

#include "pile/failure.h"
#include "pile/text.h"

#include <vector>

namespace kortiva::solve {

std::optional<int> HexagonSide(std::string_view name) {
    constexpr std::string_view kPrefix = "hexagon:";
    if (!name.starts_with(kPrefix))
        return std::nullopt;
    const std::string_view digits = name.substr(kPrefix.size());
    // At most six digits keep the number within int, so std::stoi cannot throw: "hexagon:007"
    // gives 7, "hexagon:" and "hexagon:-3" give 0.
    if (digits.empty() || digits.size() > 6 ||
        digits.find_first_not_of("0123456789") != std::string_view::npos)
        return 0;
    return std::stoi(std::string(digits));
}

bool NamesBoardFile(std::string_view name) {
    // An optional that holds 0 still counts as a value here, so "hexagon:x" is a malformed hexagon
    // and not a file name.
    return name != kBagsOwnCells && !HexagonSide(name);
}

std::string BoardNameProblem(std::string_view name, bool withBag) {
    if (name == kBagsOwnCells && !withBag)
        return "expected hexagon:N or a pile file: there is no bag whose cells make the board";
    const std::optional<int> side = HexagonSide(name);
    if (!side)
        return {};
    if (*side < 1)
        return "expected hexagon:N with a side N of at least 1";
    return HexagonMisfit(*side);
}

Board BoardNamed(const std::string& name, std::span<const BagTile> bag,
                 const pile::ReportStyle& style, std::ostream& diagnostics) {
    if (name == kBagsOwnCells)
        return Board(CellsOf(bag));
    if (const std::optional<int> side = HexagonSide(name)) {
        // Asked before the board is built, so that a misfit ends in a CommandError that names the
        // option and not in Hexagon's BoardError.
        if (const std::string misfit = HexagonMisfit(*side); !misfit.empty())
            throw pile::CommandError("--board: " + misfit);
        return Board::Hexagon(*side);
    }
    pile::Report report(diagnostics, style, name);
    const std::vector<BagTile> cells = ReadTiles(name, PileUse::Board, report);
    if (cells.empty())
        throw pile::CommandError("--board: " + pile::ShownName(name) + " lists no cells");
    return Board(CellsOf(cells));
}

} // namespace kortiva::solve
