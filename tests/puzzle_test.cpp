#include "pilefolder.h"
#include "solutionlist.h"

#include "pile/failure.h"
#include "reader/pilerecord.h"
#include "solve/bag.h"
#include "solve/board.h"
#include "solve/clues.h"
#include "solve/count.h"
#include "solve/fixed.h"
#include "solve/search.h"
#include "solve/uniqueness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <string>
#include <vector>

namespace kortiva::solve {
namespace {

// A side-2 set that goes together in two ways that no turn of the board carries onto each
// other: they differ in four cells. A tab fixed at 17,10, on its lower-right edge, leaves one.
const char* const kTwoWays = "15,10,---F--\n17,10,---M--\n14,11,--FF--\n16,11,M-F--M\n"
                             "18,11,F---FM\n15,12,M-M---\n17,12,-M---F\n";

// Six identical tiles round one with a tab on every side.
const char* const kStar = "15,10,---F--\n17,10,---F--\n14,11,---F--\n16,11,MMMMMM\n"
                          "18,11,---F--\n15,12,---F--\n17,12,---F--\n";

// A puzzle read as kortiva-pile reads it: the bag, a hexagon of side 2, and the fixed tiles.
class PuzzleTest : public testing::PileFolderTest {
protected:
    void Read(const std::string& bagText, const std::string& fixedText) {
        std::ostringstream diagnostics;
        pile::Report bagReport(diagnostics, {}, "bag.txt");
        mBag = ReadTiles(WritePile(bagText, "bag.txt"), PileUse::Bag, bagReport);
        mKinds = std::make_unique<Kinds>(KindsOf(mBag));
        pile::Report fixedReport(diagnostics, {}, "fixed.txt");
        mFixed = ReadFixed(WritePile(fixedText, "fixed.txt"), mBoard, *mKinds, BorderRule::Plain,
                           fixedReport);
    }

    Puzzle ThePuzzle() const { return {mBoard, *mKinds, BorderRule::Plain, mFixed}; }

    // Every solution, listed one by one.
    Tally ListEverySolution() const {
        return testing::ListEverySolution(mBoard, *mKinds, BorderRule::Plain, mFixed);
    }

    const Board mBoard = Board::Hexagon(2);
    std::vector<BagTile> mBag;
    std::unique_ptr<Kinds> mKinds;
    std::vector<FixedTile> mFixed;
};

TEST_F(PuzzleTest, OneFixedTileMakesASetUnique) {
    Read(kTwoWays, "");
    EXPECT_EQ(ListEverySolution().UpToTurning(), 2);
    Uniqueness answer;
    Counters figures;
    ASSERT_EQ(CheckUnique(ThePuzzle(), {}, answer, figures), Ending::Complete);
    ASSERT_FALSE(answer.second.empty());
    EXPECT_EQ(DifferingCells(answer.first, answer.second), 4);

    Read(kTwoWays, "17,10,---M--\n");
    // The fixed tile turns with no turn of the board: every solution counts on its own.
    const Tally listed = ListEverySolution();
    EXPECT_EQ(listed.solutions, 1);
    EXPECT_TRUE(listed.unturned.empty());
    ASSERT_EQ(CheckUnique(ThePuzzle(), {}, answer, figures), Ending::Complete);
    EXPECT_FALSE(answer.first.empty());
    EXPECT_TRUE(answer.second.empty());
    Counting counting(mBoard, *mKinds, BorderRule::Plain, {}, mFixed);
    Tally counted;
    ASSERT_EQ(counting.Count(0, counted), Ending::Complete);
    EXPECT_EQ(counted.solutions, 1);
}

// Solutions are told apart up to the turns that keep the fixed tiles: all of them for the star's
// middle, none for a tile of its ring.
TEST_F(PuzzleTest, OnlyTurnsThatKeepTheFixedTilesCount) {
    for (const auto& [fixed, turns] :
         {std::pair{"16,11,MMMMMM\n", 5u}, std::pair{"15,10,---F--\n", 0u}}) {
        Read(kStar, fixed);
        Counting counting(mBoard, *mKinds, BorderRule::Plain, {}, mFixed);
        EXPECT_EQ(counting.Turns().size(), turns) << fixed;
        Tally tally;
        ASSERT_EQ(counting.Count(0, tally), Ending::Complete);
        EXPECT_EQ(tally.solutions, 1) << fixed;
        EXPECT_EQ(tally.UpToTurning(), 1) << fixed;
        EXPECT_EQ(tally.unturned, ListEverySolution().unturned) << fixed;
    }
}

// Fixed tiles that fit each other and the border, but that no way of laying the rest goes with.
TEST_F(PuzzleTest, FixedTilesCanLeaveNoSolution) {
    Read(kTwoWays, "16,11,M-F--M\n17,10,---F--\n");
    EXPECT_EQ(ListEverySolution().solutions, 0);
    Uniqueness answer;
    Counters figures;
    ASSERT_EQ(CheckUnique(ThePuzzle(), {}, answer, figures), Ending::Complete);
    EXPECT_TRUE(answer.first.empty());
    std::vector<Pattern> first;
    EXPECT_EQ(FirstSolution(ThePuzzle(), {}, first, figures), Ending::Complete);
    EXPECT_TRUE(first.empty());
}

// The threads look in branches that keep the search's order, and the first two solutions of the
// branches in that order are those of one thread: every run on any number of threads gives the
// same answer. The second is turned to differ from the first in as few cells as any of its turns.
TEST(CheckUniqueTest, SameAnswerOnAnyThreads) {
    struct Asked {
        std::string name;
        Board board;
        Kinds kinds;
        std::vector<FixedTile> fixed;
    };
    std::vector<Asked> cases;
    for (const std::uint64_t seed : {5u, 6u}) {
        cases.push_back({"side-3 bag " + std::to_string(seed),
                         Board::Hexagon(3),
                         Kinds(testing::RandomBag(Board::Hexagon(3), 1.0 / 3, seed)),
                         {}});
    }
    // A side-4 puzzle with a fixed tile taken out again: a thread comes to a branch after other
    // branches than one thread does, and must still search it the same way.
    Random random(1);
    MadePuzzle made;
    ASSERT_EQ(MakePuzzle(Board::Hexagon(4), 1.0 / 3, random, {}, made), Ending::Complete);
    made.fixed.erase(made.fixed.begin() + 2);
    cases.push_back({"side-4 puzzle less a tile", Board::Hexagon(4), Kinds(TilesOf(made.patterns)),
                     made.fixed});
    for (const Asked& asked : cases) {
        const Puzzle puzzle{asked.board, asked.kinds, BorderRule::Plain, asked.fixed};
        Uniqueness alone;
        Counters figures;
        ASSERT_EQ(CheckUnique(puzzle, {}, alone, figures, 1), Ending::Complete);
        ASSERT_FALSE(alone.second.empty()) << asked.name;
        for (int run = 0; run < 5; ++run) {
            Uniqueness shared;
            ASSERT_EQ(CheckUnique(puzzle, {}, shared, figures, 2), Ending::Complete);
            EXPECT_EQ(shared.first, alone.first) << asked.name << ", run " << run;
            EXPECT_EQ(shared.second, alone.second) << asked.name << ", run " << run;
        }
        for (const BoardTurn& turn : TurnsKeeping(asked.board, asked.fixed)) {
            EXPECT_GE(DifferingCells(alone.first, Board::Turned(turn, alone.second)),
                      DifferingCells(alone.first, alone.second))
                << asked.name << ", turned by " << turn.steps;
        }
    }
}

struct RefusalCase {
    const char* name;
    std::string fixed;
    std::string diagnostic;
};

class FixedRefusalTest : public PuzzleTest, public ::testing::WithParamInterface<RefusalCase> {};

// Each refusal points at the fixed tile's record, in check's form, and nothing is fixed.
TEST_P(FixedRefusalTest, NamesTheLineAndColumn) {
    const RefusalCase& row = GetParam();
    std::ostringstream diagnostics;
    pile::Report bagReport(diagnostics, {}, "bag.txt");
    const std::vector<BagTile> bag =
        ReadTiles(WritePile(kTwoWays, "bag.txt"), PileUse::Bag, bagReport);
    const Kinds kinds(KindsOf(bag));
    pile::Report report(diagnostics, {}, "fixed.txt");
    EXPECT_THROW(
        ReadFixed(WritePile(row.fixed, "fixed.txt"), mBoard, kinds, BorderRule::Plain, report),
        pile::ReportedErrors);
    EXPECT_EQ(diagnostics.str(), row.diagnostic + '\n');
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Refusals, FixedRefusalTest, ::testing::Values(
    RefusalCase{"OffTheBoard",   "16,11,M-F--M\n 2,0,---F--\n",
        "fixed.txt:2:2: error: the fixed tile 2,0 is not on a cell of the board"},
    RefusalCase{"NotInTheBag",   "16,11,M-F--F\n",
        "fixed.txt:1:1: error: the fixed tile 16,11 is none of the bag's tiles, turned any way"},
    RefusalCase{"MoreThanTheBagHolds", "15,10,---F--\n17,10,---F--\n",
        "fixed.txt:2:1: error: the fixed tile 17,10 is one more than the bag holds of its kind, "
        "turned any way: 1 tile"},
    RefusalCase{"TwoOnACell",    "16,11,M-F--M\n16,11,m-f--m\n",
        "fixed.txt:2:1: error: tile 16,11 is listed again (first on line 1): a cell holds one "
        "fixed tile"},
    RefusalCase{"Misfit",        "16,11,M-F--M\n15,10,---M--\n",
        "fixed.txt:2:1: error: the lower-right edge of tile 15,10 is male, and so is the "
        "upper-left edge of tile 16,11 (line 1)"},
    RefusalCase{"OnTheBorder",   "15,10,M-----\n",
        "fixed.txt:1:1: error: the upper-left edge of the fixed tile 15,10 is male, on the border "
        "of the board, which takes plain edges"},
    RefusalCase{"BadCodes",      "15,10,---X--\n",
        "fixed.txt:1:10: error: the lower-right edge code of tile 15,10 is \"X\", which draws "
        "nothing: expected M, m, F, f or -"}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// The puzzles made are unique, and no fixed tile can be spared: taking out any one lets in
// another solution, found by the search for one solution, which does not count.
TEST(MakePuzzleTest, FixedTilesAreFewAndAllNeeded) {
    const Board board = Board::Hexagon(4);
    for (const std::uint64_t seed : {1u, 2u}) {
        Random random(seed);
        MadePuzzle made;
        ASSERT_EQ(MakePuzzle(board, 1.0 / 3, random, {}, made), Ending::Complete);
        ASSERT_EQ(made.patterns.size(), 37u);
        EXPECT_GT(made.fixed.size(), 0u);
        EXPECT_LT(made.fixed.size(), 37u / 3);
        const Kinds kinds(TilesOf(made.patterns));
        EXPECT_FALSE(testing::ListsAnother(board, kinds, made.fixed, made.patterns)) << seed;
        for (std::size_t at = 0; at < made.fixed.size(); ++at) {
            std::vector<FixedTile> fewer = made.fixed;
            fewer.erase(fewer.begin() + static_cast<std::ptrdiff_t>(at));
            EXPECT_TRUE(testing::ListsAnother(board, kinds, fewer, made.patterns))
                << "seed " << seed << ", fixed tile " << at;
        }
        // The same seed makes the same puzzle, on two threads too.
        Random again(seed);
        MadePuzzle remade;
        ASSERT_EQ(MakePuzzle(board, 1.0 / 3, again, {}, remade, 2), Ending::Complete);
        EXPECT_EQ(remade.patterns, made.patterns);
        ASSERT_EQ(remade.fixed.size(), made.fixed.size());
        for (std::size_t at = 0; at < made.fixed.size(); ++at) {
            EXPECT_EQ(remade.fixed[at].cell, made.fixed[at].cell);
            EXPECT_EQ(remade.fixed[at].pattern, made.fixed[at].pattern);
        }
    }
}

// Stopped, the work still leaves a puzzle: the set is the only solution with the fixed tiles as
// they stand, and those not yet tried are counted.
TEST(MakePuzzleTest, StoppedLeavesTheSetTheOnlySolution) {
    struct Stop {
        int side;
        std::chrono::milliseconds after;
        bool everyTileUntried; // stopped at once, every tile stays fixed; later, some are out
    };
    for (const Stop& row : {Stop{5, std::chrono::milliseconds(0), true},
                            Stop{6, std::chrono::milliseconds(100), false}}) {
        const Board board = Board::Hexagon(row.side);
        Random random(1);
        MadePuzzle made;
        StopRule stop;
        stop.deadline = std::chrono::steady_clock::now() + row.after;
        ASSERT_EQ(MakePuzzle(board, 1.0 / 3, random, stop, made), Ending::TimeLimit);
        ASSERT_EQ(made.patterns.size(), static_cast<std::size_t>(board.Size()));
        if (row.everyTileUntried) {
            EXPECT_EQ(made.untried, made.fixed.size());
        }
        EXPECT_GE(made.untried, 1u);
        EXPECT_LE(made.untried, made.fixed.size());
        EXPECT_TRUE(std::is_sorted(
            made.fixed.begin(), made.fixed.end(),
            [](const FixedTile& one, const FixedTile& other) { return one.cell < other.cell; }));
        const Kinds kinds(TilesOf(made.patterns));
        EXPECT_FALSE(testing::ListsAnother(board, kinds, made.fixed, made.patterns)) << row.side;
    }
}

} // namespace
} // namespace kortiva::solve
