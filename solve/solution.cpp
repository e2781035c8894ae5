/*
 * Turns a solution, one pattern for each cell, back into places for the bag's tiles, and those
 * into the text of a pile file. Tiles and cells meet by upright pattern; from there on, placements
 * pair with the bag by index, so both must keep the same order.
 */
#include "solve/solution.h"

#include "pile/report.h"

#include <algorithm>

namespace kortiva::solve {

std::vector<Placement> HandOut(const std::vector<grid::EdgeKinds>& bag,
                               const std::vector<Pattern>& solution) {
    // The cells of each upright pattern, the last one first.
    std::vector<std::vector<int>> cells(kPatterns);
    for (std::size_t cell = solution.size(); cell-- > 0;)
        cells[Upright(solution[cell])].push_back(static_cast<int>(cell));
    std::vector<Placement> placements;
    placements.reserve(bag.size());
    for (const grid::EdgeKinds tile : bag) {
        std::vector<int>& free = cells[Upright(tile.Bits())];
        // Each list runs backwards, so its back is the lowest free cell. There must be one left
        // for every tile of this upright pattern.
        const int cell = free.back();
        free.pop_back();
        int turn = 0;
        // Tries turns from 0 up, so a tile that looks the same after several turns gets the
        // smallest.
        while (tile.Turned(turn).Bits() != solution[static_cast<std::size_t>(cell)])
            ++turn;
        placements.push_back({cell, turn});
    }
    return placements;
}

std::string TurnedCodes(const BagTile& tile, int turn) {
    std::string codes(grid::kSlotCount, ' ');
    // Turned by 2, slot 0 takes code (0 - 2 + 6) % 6 = 4; adding the slot count keeps the index
    // from going negative.
    for (int slot = 0; slot < grid::kSlotCount; ++slot)
        codes[static_cast<std::size_t>(slot)] = tile.codes[static_cast<std::size_t>(
            (slot - turn + grid::kSlotCount) % grid::kSlotCount)];
    return codes;
}

void AppendPileLine(std::string& text, Cell cell, std::string_view codes) {
    pile::AppendTileName(text, cell.column, cell.row);
    pile::AppendTo(text, ',', codes, '\n');
}

std::string PileText(const Board& board, const std::vector<BagTile>& bag,
                     const std::vector<Placement>& placements) {
    std::string text;
    text.reserve(bag.size() * 16);
    for (std::size_t at = 0; at < bag.size(); ++at) {
        const Placement placement = placements[at];
        AppendPileLine(text, board.Cells()[static_cast<std::size_t>(placement.cell)],
                       TurnedCodes(bag[at], placement.turn));
    }
    return text;
}

} // namespace kortiva::solve
