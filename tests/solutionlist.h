#pragma once

#include "solve/board.h"
#include "solve/count.h"
#include "solve/generate.h"
#include "solve/kinds.h"
#include "solve/model.h"
#include "solve/random.h"
#include "solve/search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <span>
#include <vector>

// Answers to check the solver's counts and proofs against: every solution listed one by one by
// the search for one solution, which neither counts nor proves.
namespace kortiva::testing {

// How many solutions there are without the barred placement, and how many of them each turn
// that keeps the fixed tiles and the barred placement maps onto themselves.
inline solve::Tally ListEverySolution(const solve::Board& board, const solve::Kinds& kinds,
                                      solve::BorderRule border,
                                      std::span<const solve::FixedTile> fixed = {},
                                      std::optional<solve::FixedTile> barred = std::nullopt) {
    const std::vector<solve::BoardTurn> turns = solve::TurnsKeeping(board, fixed, barred);
    solve::Tally tally{0, std::vector<solve::SolutionCount>(turns.size())};
    solve::Search search(board, kinds, border, {}, fixed);
    const solve::Ending ending =
        search.EachSolution([&](const std::vector<solve::Pattern>& solution) {
            if (barred && solution[static_cast<std::size_t>(barred->cell)] == barred->pattern)
                return true;
            ++tally.solutions;
            for (std::size_t at = 0; at < turns.size(); ++at)
                tally.unturned[at] += solve::Board::TurnsOnto(turns[at], solution, solution);
            return true;
        });
    EXPECT_EQ(ending, solve::Ending::Complete);
    return tally;
}

// The tiles of a random set that fits the board, turned at random and listed in a random order.
inline std::vector<grid::EdgeKinds> RandomBag(const solve::Board& board, double plainShare,
                                              std::uint64_t seed) {
    solve::Random random(seed);
    const std::vector<solve::Pattern> set = solve::RandomFitting(board, plainShare, random);
    std::vector<grid::EdgeKinds> bag;
    for (const solve::PlacedTile& tile : solve::ListTiles(board, set, true, random))
        bag.push_back(grid::EdgeKinds::FromBits(tile.pattern));
    return bag;
}

// Whether there is a solution other than `known` and its turns that keep the fixed tiles.
inline bool ListsAnother(const solve::Board& board, const solve::Kinds& kinds,
                         std::span<const solve::FixedTile> fixed,
                         const std::vector<solve::Pattern>& known) {
    const std::vector<solve::BoardTurn> turns = solve::TurnsKeeping(board, fixed);
    bool another = false;
    solve::Search(board, kinds, solve::BorderRule::Plain, {}, fixed)
        .EachSolution([&](const std::vector<solve::Pattern>& solution) {
            another =
                solution != known && std::ranges::none_of(turns, [&](const solve::BoardTurn& turn) {
                    return solve::Board::TurnsOnto(turn, known, solution);
                });
            return !another;
        });
    return another;
}

} // namespace kortiva::testing
