/*
 * Makes puzzles by working backwards from a filled board. RandomFitting draws the edges cell by
 * cell and gives one pattern a cell, and ListTiles pairs those patterns with the board's cells,
 * scrambled on request. The order of the cells links the two, so both need the same board. Both
 * draw from the caller's Random and move it on.
 */
#include "solve/generate.h"

#include <utility>

namespace kortiva::solve {

using grid::EdgeKind;

std::vector<Pattern> RandomFitting(const Board& board, double plainShare, Random& random) {
    std::vector<grid::EdgeKinds> tiles(static_cast<std::size_t>(board.Size()));
    for (int cell = 0; cell < board.Size(); ++cell) {
        for (int slot = 0; slot < grid::kSlotCount; ++slot) {
            const int neighbour = board.Neighbours(cell)[static_cast<std::size_t>(slot)];
            grid::EdgeKinds& tile = tiles[static_cast<std::size_t>(cell)];
            if (neighbour == kNoCell) {
                tile.Set(slot, EdgeKind::Plain);
                continue;
            }
            // Each shared edge is decided once, from the cell that comes first.
            if (neighbour < cell)
                continue;
            EdgeKind here = EdgeKind::Plain;
            EdgeKind there = EdgeKind::Plain;
            if (!random.Chance(plainShare)) {
                const bool tabHere = random.Below(2) == 0;
                here = tabHere ? EdgeKind::Male : EdgeKind::Female;
                there = tabHere ? EdgeKind::Female : EdgeKind::Male;
            }
            tile.Set(slot, here);
            // The facing slot has to be written now, as the neighbour skips this edge when the
            // loop reaches it: a tab here leaves a notch there.
            tiles[static_cast<std::size_t>(neighbour)].Set(grid::FacingSlot(slot), there);
        }
    }
    std::vector<Pattern> patterns;
    patterns.reserve(tiles.size());
    for (const grid::EdgeKinds tile : tiles)
        patterns.push_back(tile.Bits());
    return patterns;
}

std::vector<PlacedTile> ListTiles(const Board& board, const std::vector<Pattern>& patterns,
                                  bool shuffled, Random& random) {
    std::vector<PlacedTile> tiles;
    tiles.reserve(patterns.size());
    for (std::size_t cell = 0; cell < patterns.size(); ++cell)
        tiles.push_back({board.Cells()[cell], patterns[cell]});
    // Unshuffled, nothing is drawn, so the random sequence stays where RandomFitting left it.
    if (!shuffled)
        return tiles;
    // Fisher and Yates' shuffle of the patterns over the cells, each turned as it is drawn.
    for (std::size_t at = tiles.size(); at-- > 0;) {
        // The tile may be swapped with itself. The last step, at 0, does just that, but is still
        // needed to turn that tile.
        const auto other = static_cast<std::size_t>(random.Below(at + 1));
        std::swap(tiles[at].pattern, tiles[other].pattern);
        tiles[at].pattern = grid::EdgeKinds::FromBits(tiles[at].pattern)
                                .Turned(static_cast<int>(random.Below(grid::kSlotCount)))
                                .Bits();
    }
    return tiles;
}

} // namespace kortiva::solve
