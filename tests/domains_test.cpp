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

// Whether each empty cell can have a tile of its own, of a kind that its set holds: tried the
// plain way, every tile a slot of its own and a new augmenting search from each cell.
bool EveryCellCanHaveATile(const Model& model, const Domains& domains) {
    std::vector<int> slotKind;
    for (int kind = 0; kind < model.TheKinds().Count(); ++kind)
        slotKind.insert(slotKind.end(), static_cast<std::size_t>(model.TilesLeft(kind)), kind);
    std::vector<std::vector<int>> slotsOf(static_cast<std::size_t>(model.Size()));
    for (int cell = 0; cell < model.Size(); ++cell) {
        for (const Pattern pattern : OptionsOf(domains, cell)) {
            for (std::size_t slot = 0; slot < slotKind.size(); ++slot) {
                if (slotKind[slot] == model.TheKinds().KindOf(pattern))
                    slotsOf[static_cast<std::size_t>(cell)].push_back(static_cast<int>(slot));
            }
        }
    }
    std::vector<int> cellOf(slotKind.size(), -1);
    std::vector<char> tried;
    const auto take = [&](auto& self, int cell) -> bool {
        for (const int slot : slotsOf[static_cast<std::size_t>(cell)]) {
            if (tried[static_cast<std::size_t>(slot)])
                continue;
            tried[static_cast<std::size_t>(slot)] = 1;
            int& holder = cellOf[static_cast<std::size_t>(slot)];
            if (holder < 0 || self(self, holder)) {
                holder = cell;
                return true;
            }
        }
        return false;
    };
    for (int cell = 0; cell < model.Size(); ++cell) {
        tried.assign(slotKind.size(), 0);
        if (model.Placed(cell) == 0 && !take(take, cell))
            return false;
    }
    return true;
}

// Random walks down and up the search of side-4 sets: at each step the matching that Matched
// mends from the last one says what a matching found afresh says, and never that a step which
// some solution shares is a dead end.
TEST(DomainsTest, MatchedSaysWhetherEveryCellCanHaveATile) {
    const Board board = Board::Hexagon(4);
    int deadEnds = 0;
    int steps = 0;
    for (std::uint64_t seed = 1; seed <= 4; ++seed) {
        Random random(seed);
        const std::vector<Pattern> set = RandomFitting(board, 1.0 / 3, random);
        const Kinds kinds(TilesOf(set));
        Model model(board, kinds, BorderRule::Plain);
        Domains domains(model);
        ASSERT_TRUE(domains.Reset());
        std::vector<int> placed;
        for (int move = 0; move < 400; ++move) {
            std::vector<int> empty;
            for (int cell = 0; cell < board.Size(); ++cell) {
                if (model.Placed(cell) == 0 && !OptionsOf(domains, cell).empty())
                    empty.push_back(cell);
            }
            // Down most of the time, the set's own tile now and then; up at dead ends.
            const bool down = !empty.empty() && (placed.empty() || random.Below(4) != 0);
            if (!down) {
                if (placed.empty())
                    break;
                domains.Restore();
                model.TakeOut(placed.back());
                placed.pop_back();
                continue;
            }
            const int cell = empty[random.Below(empty.size())];
            const std::vector<Pattern> options = OptionsOf(domains, cell);
            const Pattern own = set[static_cast<std::size_t>(cell)];
            const bool keepOwn = Agrees(model, set) &&
                                 std::ranges::find(options, own) != options.end() &&
                                 random.Below(2) == 0;
            const Pattern pattern = keepOwn ? own : options[random.Below(options.size())];
            model.Place(cell, pattern);
            placed.push_back(cell);
            if (!domains.Place(cell, pattern)) {
                domains.Restore();
                model.TakeOut(cell);
                placed.pop_back();
                continue;
            }
            const std::string step =
                "seed " + std::to_string(seed) + ", move " + std::to_string(move);
            const bool matched = domains.Matched();
            EXPECT_EQ(matched, EveryCellCanHaveATile(model, domains)) << step;
            EXPECT_TRUE(matched || !Agrees(model, set)) << step;
            deadEnds += !matched;
            ++steps;
        }
    }
    // The walks met dead ends that only the matching shows, and steps that it let through.
    EXPECT_GT(deadEnds, 0);
    EXPECT_GT(steps - deadEnds, 0);
}

} // namespace
} // namespace kortiva::solve
