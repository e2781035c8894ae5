#include "solve/board.h"
#include "solve/domains.h"
#include "solve/generate.h"
#include "solve/kinds.h"
#include "solve/model.h"
#include "solve/random.h"
#include "solve/search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace kortiva::solve {
namespace {

std::vector<Pattern> OptionsOf(const Domains& domains, int cell) {
    std::vector<Model::Placement> places;
    domains.Options(cell, places);
    std::vector<Pattern> patterns;
    for (const Model::Placement& place : places)
        patterns.push_back(place.pattern);
    return patterns;
}

std::vector<std::vector<Pattern>> EveryOption(const Domains& domains, int cells) {
    std::vector<std::vector<Pattern>> options;
    for (int cell = 0; cell < cells; ++cell)
        options.push_back(OptionsOf(domains, cell));
    return options;
}

bool Meet(Pattern pattern, int slot, Pattern across) {
    return grid::Fits(grid::EdgeKinds::FromBits(pattern)[slot],
                      grid::EdgeKinds::FromBits(across)[grid::FacingSlot(slot)]);
}

// Whether the solution holds what the model has placed.
bool Agrees(const Model& model, const std::vector<Pattern>& solution) {
    for (int cell = 0; cell < model.Size(); ++cell) {
        if (model.Placed(cell) != 0 &&
            solution[static_cast<std::size_t>(cell)] != model.Placed(cell))
            return false;
    }
    return true;
}

// The narrowed sets keep every pattern that a solution with the tiles placed so far holds, and
// only patterns of kinds with tiles left that meet some pattern of each empty neighbour.
void ExpectNarrowedSoundly(const Board& board, const Model& model, const Domains& domains,
                           const std::vector<std::vector<Pattern>>& solutions,
                           const std::string& step) {
    const std::vector<std::vector<Pattern>> options = EveryOption(domains, board.Size());
    for (int cell = 0; cell < board.Size(); ++cell) {
        const std::vector<Pattern>& mine = options[static_cast<std::size_t>(cell)];
        if (model.Placed(cell) != 0) {
            EXPECT_TRUE(mine.empty()) << step;
            continue;
        }
        for (const std::vector<Pattern>& solution : solutions) {
            if (!Agrees(model, solution))
                continue;
            EXPECT_NE(std::ranges::find(mine, solution[static_cast<std::size_t>(cell)]), mine.end())
                << step << ", cell " << cell;
        }
        for (const Pattern pattern : mine) {
            EXPECT_GT(model.Left(pattern), 0) << step;
            for (int slot = 0; slot < grid::kSlotCount; ++slot) {
                const int across = board.Neighbours(cell)[static_cast<std::size_t>(slot)];
                if (across == kNoCell)
                    continue;
                const std::vector<Pattern> theirs = model.Placed(across) != 0
                                                        ? std::vector<Pattern>{model.Placed(across)}
                                                        : options[static_cast<std::size_t>(across)];
                EXPECT_TRUE(std::ranges::any_of(
                    theirs, [&](Pattern other) { return Meet(pattern, slot, other); }))
                    << step << ", cell " << cell << " slot " << slot;
            }
        }
    }
}

// A side-3 set filled cell by cell with two of its solutions in turn, in opposite orders, each
// placed and then taken out again: the sets stay sound at each step, and restoring a step gives
// back the sets as they were before it.
TEST(DomainsTest, KeepEverySolutionAndOnlyPatternsThatMeet) {
    const Board board = Board::Hexagon(3);
    Random random(5);
    const Kinds kinds(TilesOf(RandomFitting(board, 1.0 / 3, random)));
    std::vector<std::vector<Pattern>> solutions;
    Search(board, kinds, BorderRule::Plain, {}).EachSolution([&](const auto& solution) {
        solutions.push_back(solution);
        return true;
    });
    ASSERT_GT(solutions.size(), 1u);
    Model model(board, kinds, BorderRule::Plain);
    Domains domains(model);
    ASSERT_TRUE(domains.Reset());
    // From the middle of the board's order, so that empty cells lie on both sides of the placed.
    // Each filling turns the order round first.
    std::vector<int> order(static_cast<std::size_t>(board.Size()));
    for (int cell = 0; cell < board.Size(); ++cell)
        order[static_cast<std::size_t>(cell)] = cell;
    std::rotate(order.begin(), order.begin() + board.Size() / 2, order.end());
    for (const std::vector<Pattern>& filling : {solutions.front(), solutions.back()}) {
        std::ranges::reverse(order);
        std::vector<std::vector<std::vector<Pattern>>> before;
        for (const int placed : order) {
            const std::string step = "after cell " + std::to_string(placed);
            before.push_back(EveryOption(domains, board.Size()));
            model.Place(placed, filling[static_cast<std::size_t>(placed)]);
            ASSERT_TRUE(domains.Place(placed, filling[static_cast<std::size_t>(placed)])) << step;
            ExpectNarrowedSoundly(board, model, domains, solutions, step);
        }
        for (auto cell = order.rbegin(); cell != order.rend(); ++cell) {
            domains.Restore();
            model.TakeOut(*cell);
            EXPECT_EQ(EveryOption(domains, board.Size()), before.back()) << "back before " << *cell;
            before.pop_back();
        }
    }
}

// The lone tile with the fewest places, counted from the narrowed sets, has as many as they list.
TEST(DomainsTest, FewestPlacesAgreeWithTheListedPlaces) {
    const Board board = Board::Hexagon(3);
    Random random(3);
    const std::vector<Pattern> set = RandomFitting(board, 1.0 / 3, random);
    const Kinds kinds(TilesOf(set));
    Model model(board, kinds, BorderRule::Plain);
    Domains domains(model);
    ASSERT_TRUE(domains.Reset());
    int chosen = 0;
    for (int cell = 0; cell < board.Size(); ++cell) {
        model.Place(cell, set[static_cast<std::size_t>(cell)]);
        ASSERT_TRUE(domains.Place(cell, set[static_cast<std::size_t>(cell)]));
        const Model::KindChoice choice = domains.FewestPlaces(Model::kMaxOptions);
        if (choice.kind < 0)
            continue;
        ++chosen;
        for (int kind = 0; kind < kinds.Count(); ++kind) {
            if (model.TilesLeft(kind) != 1)
                continue;
            std::vector<Model::Placement> places;
            domains.Places(kind, places);
            if (kind == choice.kind)
                EXPECT_EQ(std::ssize(places), choice.places) << "after cell " << cell;
            else
                EXPECT_GE(std::ssize(places), choice.places) << "after cell " << cell;
        }
    }
    EXPECT_GT(chosen, 0);
}

} // namespace
} // namespace kortiva::solve
