/*
 * Compares the bag's totals of tiles and edge kinds with what the board needs and returns the text
 * of the first mismatch, so a call gives at most one reason.
 */
#include "solve/reasons.h"

#include "pile/text.h"

#include <cstdint>
#include <cstdlib>

namespace kortiva::solve {

using pile::Counted;

std::string QuickReason(const Board& board, const std::vector<grid::EdgeKinds>& bag,
                        BorderRule border) {
    const auto tiles = static_cast<std::int64_t>(bag.size());
    // Comes first because the edge tests below count the whole bag as lying on the board.
    if (tiles != board.Size())
        return "the bag holds " + Counted(tiles, "tile", "tiles") + " and the board has " +
               Counted(board.Size(), "cell", "cells");
    // Signed, so that male - female can go below zero before std::abs.
    std::int64_t male = 0;
    std::int64_t female = 0;
    std::int64_t plain = 0;
    for (const grid::EdgeKinds tile : bag) {
        for (int slot = 0; slot < grid::kSlotCount; ++slot) {
            male += tile[slot] == grid::EdgeKind::Male;
            female += tile[slot] == grid::EdgeKind::Female;
            plain += tile[slot] == grid::EdgeKind::Plain;
        }
    }
    const std::int64_t borderEdges = board.BorderEdges();
    if (border == BorderRule::Plain) {
        if (male != female)
            return "the bag has " + Counted(male, "male edge", "male edges") + " and " +
                   Counted(female, "female edge", "female edges") +
                   ": inside the board every tab meets a notch";
        // Only too few plain edges count as a mismatch; spare ones pass.
        if (plain < borderEdges)
            return "the bag has " + Counted(plain, "plain edge", "plain edges") +
                   " and the border needs " + std::to_string(borderEdges);
    } else if (std::abs(male - female) > borderEdges) {
        // A tab and a notch that meet cancel out, so only border edges can leave a difference:
        // with 8 of them, 12 male and 4 female pass, 13 and 3 do not.
        return "the bag has " + Counted(male, "male edge", "male edges") + " and " +
               Counted(female, "female edge", "female edges") + ", more apart than the " +
               Counted(borderEdges, "edge", "edges") + " of the border can take";
    }
    return {};
}

} // namespace kortiva::solve
