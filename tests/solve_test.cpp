#include "pilefolder.h"
#include "solutionlist.h"

#include "pile/check.h"
#include "pile/failure.h"
#include "reader/pilerecord.h"
#include "solve/bag.h"
#include "solve/board.h"
#include "solve/count.h"
#include "solve/generate.h"
#include "solve/kinds.h"
#include "solve/reasons.h"
#include "solve/search.h"
#include "solve/solution.h"
#include "solve/unique.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace kortiva::solve {
namespace {

using grid::EdgeKinds;
using testing::ListEverySolution;

// The kinds that six edge codes name, as a pile file names them.
EdgeKinds KindsOfCodes(const std::string& codes) {
    const EdgeKinds kinds = reader::KindsOf(codes);
    if (codes.size() != grid::kSlotCount || !kinds.AllDrawn())
        ADD_FAILURE() << "a tile of the table is not six edge codes: " << codes;
    return kinds;
}

std::vector<EdgeKinds> BagOf(const std::vector<std::string>& codes) {
    std::vector<EdgeKinds> bag;
    for (const std::string& tile : codes)
        bag.push_back(KindsOfCodes(tile));
    return bag;
}

Board BoardOf(const std::vector<Cell>& cells) {
    return Board(cells);
}

// Three cells that meet in a corner: 0,0 and 2,0 side by side, 1,1 below between them.
const std::vector<Cell> kTriangle{{0, 0}, {2, 0}, {1, 1}};

struct CountCase {
    const char* name;
    std::vector<Cell> cells; // none: a hexagon of side `side`
    int side;
    std::vector<std::string> tiles;
    BorderRule border;
    std::int64_t solutions;
    std::int64_t upToTurning; // -1 where the board does not turn onto itself
};

class CountTest : public ::testing::TestWithParam<CountCase> {};

// Counts that can be worked out by hand; the first solution search agrees on whether there is
// one.
TEST_P(CountTest, CountsEachDifferentFilling) {
    const CountCase& row = GetParam();
    const Board board = row.cells.empty() ? Board::Hexagon(row.side) : BoardOf(row.cells);
    const std::vector<EdgeKinds> bag = BagOf(row.tiles);
    const Kinds kinds(bag);
    Counting counting(board, kinds, row.border, {});
    Tally tally;
    EXPECT_EQ(counting.Count(0, tally), Ending::Complete);
    EXPECT_EQ(tally.solutions, row.solutions);
    if (row.upToTurning >= 0) {
        ASSERT_EQ(tally.unturned.size(), 5u);
        EXPECT_EQ(tally.UpToTurning(), row.upToTurning);
    } else {
        EXPECT_TRUE(tally.unturned.empty());
    }

    Search search(board, kinds, row.border, {});
    std::vector<Pattern> solution;
    EXPECT_EQ(search.First(solution), Ending::Complete);
    EXPECT_EQ(solution.empty(), row.solutions == 0);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(ByHand, CountTest, ::testing::Values(
    // One cell: a tile counts once for each different way it looks turned.
    CountCase{"OneCellPlain",         {}, 1, {"------"}, BorderRule::Plain, 1, -1},
    CountCase{"OneCellAnyTurn",       {}, 1, {"MF----"}, BorderRule::Any,   6, -1},
    CountCase{"OneCellHalfSymmetric", {}, 1, {"MFMFMF"}, BorderRule::Any,   2, -1},
    CountCase{"OneCellSymmetric",     {}, 1, {"MMMMMM"}, BorderRule::Any,   1, -1},
    // Either tile may take either cell, its tab or notch turned to the other.
    CountCase{"TwoCells",             {{0, 0}, {2, 0}}, 0, {"--M---", "-----F"},
        BorderRule::Plain, 2, -1},
    CountCase{"Triangle",             kTriangle, 0, {"--MM--", "----MF", "FF----"},
        BorderRule::Plain, 3, -1},
    // The same numbers of each code, but the tabs of the first tile are not side by side, as a
    // corner of the triangle needs.
    CountCase{"TriangleSwapped",      kTriangle, 0, {"-M-M--", "----MF", "FF----"},
        BorderRule::Plain, 0, -1},
    // Six identical tiles round a tab on every side: one solution, which every turn keeps.
    CountCase{"SideTwoStar",          {}, 2,
        {"MMMMMM", "---F--", "---F--", "---F--", "---F--", "---F--", "---F--"},
        BorderRule::Plain, 1, 1},
    // Tab and notch by turns in the middle: two solutions, one a sixth of a turn of the other.
    CountCase{"SideTwoAlternating",   {}, 2,
        {"MFMFMF", "---F--", "---F--", "---F--", "---M--", "---M--", "---M--"},
        BorderRule::Plain, 2, 1},
    CountCase{"SideTwoPlain",         {}, 2,
        {"------", "------", "------", "------", "------", "------", "------"},
        BorderRule::Plain, 1, 1}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

struct RandomBagCase {
    const char* name;
    int side;
    double plainShare;
    std::uint64_t seed;
    BorderRule border;
};

class RandomBagCountTest : public ::testing::TestWithParam<RandomBagCase> {};

// Bags too large to count by hand: the count, with its shortcuts (a lone tile placed where it
// has the fewest places, one cell of each orbit searched), agrees with a search that lists every
// solution, and so does the number of solutions that each turn of the board keeps.
TEST_P(RandomBagCountTest, AgreesWithListingEverySolution) {
    const RandomBagCase& row = GetParam();
    const Board board = Board::Hexagon(row.side);
    const Kinds kinds(testing::RandomBag(board, row.plainShare, row.seed));

    Counting counting(board, kinds, row.border, {});
    Tally counted;
    ASSERT_EQ(counting.Count(0, counted), Ending::Complete);
    const Tally listed = ListEverySolution(board, kinds, row.border);
    EXPECT_GT(listed.solutions, 1);
    EXPECT_EQ(counted.solutions, listed.solutions);
    EXPECT_EQ(counted.unturned, listed.unturned);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Hexagons, RandomBagCountTest, ::testing::Values(
    RandomBagCase{"SideThree",          3, 1.0 / 3, 1, BorderRule::Plain},
    RandomBagCase{"SideThreeFewPlain",  3, 0.1,     5, BorderRule::Plain},
    RandomBagCase{"SideThreeManyPlain", 3, 0.5,     3, BorderRule::Plain},
    RandomBagCase{"SideTwoAnyBorder",   2, 1.0 / 3, 4, BorderRule::Any}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

struct ReasonCase {
    const char* name;
    std::vector<Cell> cells;
    std::vector<std::string> tiles;
    BorderRule border;
    std::string reason;
};

class QuickReasonTest : public ::testing::TestWithParam<ReasonCase> {};

TEST_P(QuickReasonTest, SaysWhyWithoutSearching) {
    const ReasonCase& row = GetParam();
    EXPECT_EQ(QuickReason(BoardOf(row.cells), BagOf(row.tiles), row.border), row.reason);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Bags, QuickReasonTest, ::testing::Values(
    ReasonCase{"TilesAndCells", kTriangle, {"------", "------"}, BorderRule::Plain,
        "the bag holds 2 tiles and the board has 3 cells"},
    ReasonCase{"TabsAndNotches", kTriangle, {"--MM--", "----MM", "FF----"}, BorderRule::Plain,
        "the bag has 4 male edges and 2 female edges: inside the board every tab meets a notch"},
    ReasonCase{"PlainEdges", {{0, 0}}, {"MFMFMF"}, BorderRule::Plain,
        "the bag has 0 plain edges and the border needs 6"},
    ReasonCase{"TabsBeyondTheBorder", {{0, 0}, {2, 0}}, {"MMMMMM", "MMMMMM"}, BorderRule::Any,
        "the bag has 12 male edges and 0 female edges, more apart than the 10 edges of the "
        "border can take"},
    ReasonCase{"NoneFound", kTriangle, {"-M-M--", "----MF", "FF----"}, BorderRule::Plain, ""}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(BoardTest, HexagonsLieCentredAndTurnOntoThemselves) {
    for (const int side : {1, 2, 3, 50}) {
        const Board board = Board::Hexagon(side);
        EXPECT_EQ(board.Size(), 3 * side * (side - 1) + 1);
        EXPECT_EQ(board.BorderEdges(), side == 1 ? 6 : 6 * (2 * side - 1));
        EXPECT_EQ(board.Turns().size(), side == 1 ? 0u : 5u);
        const Cell middle = board.Cells()[static_cast<std::size_t>(board.Size() / 2)];
        EXPECT_EQ(middle, CanvasMiddle());
    }
    // The middle cell is the one nearest the middle of the 636 x 746 drawing area.
    EXPECT_EQ(CanvasMiddle(), (Cell{16, 11}));
    EXPECT_THROW(Board::Hexagon(1000), BoardError);
    // A board that is not round its middle does not turn.
    EXPECT_TRUE(BoardOf(kTriangle).Turns().empty());
}

// On a hexagon of side 2 a sixth of a turn carries the ring of six round and keeps the middle; a
// half turn swaps opposite cells. A filling goes onto another when each cell's tile, turned,
// stands where the turn carries the cell.
TEST(BoardTest, TurnsCarryCellsRoundAndFillingsOntoTheirTurns) {
    const Board board = Board::Hexagon(2);
    for (int cell = 0; cell < board.Size(); ++cell)
        EXPECT_EQ(board.IndexOf(board.Cells()[static_cast<std::size_t>(cell)]), cell);
    EXPECT_EQ(board.IndexOf({0, 0}), kNoCell);
    ASSERT_EQ(board.Turns().size(), 5u);
    const BoardTurn& sixth = board.Turns()[0];
    const BoardTurn& half = board.Turns()[2];
    const BoardTurn& back = board.Turns()[4];
    EXPECT_EQ(sixth.steps, 1);
    EXPECT_EQ(half.steps, 3);
    for (const BoardTurn* turn : {&sixth, &half}) {
        std::vector<std::size_t> lengths;
        for (const std::vector<int>& orbit : board.Orbits(*turn)) {
            lengths.push_back(orbit.size());
            for (std::size_t at = 0; at < orbit.size(); ++at)
                EXPECT_EQ(turn->image[static_cast<std::size_t>(orbit[at])],
                          orbit[(at + 1) % orbit.size()]);
        }
        // The first cell in row order is on the ring, before the middle.
        EXPECT_EQ(lengths, turn == &sixth ? (std::vector<std::size_t>{6, 1})
                                          : (std::vector<std::size_t>{2, 2, 2, 1}));
    }

    const auto middle = static_cast<std::size_t>(board.IndexOf(CanvasMiddle()));
    std::vector<Pattern> upperLeft(7, KindsOfCodes("------").Bits());
    std::vector<Pattern> upperRight = upperLeft;
    upperLeft[middle] = KindsOfCodes("M-----").Bits();
    upperRight[middle] = KindsOfCodes("-M----").Bits();
    EXPECT_TRUE(Board::TurnsOnto(sixth, upperLeft, upperRight));
    EXPECT_TRUE(Board::TurnsOnto(back, upperRight, upperLeft));
    EXPECT_FALSE(Board::TurnsOnto(sixth, upperRight, upperLeft));
    EXPECT_FALSE(Board::TurnsOnto(half, upperLeft, upperLeft));
}

// Every solution found is one that check's own reading and fit walk accept, tile for tile the
// bag's tiles turned.
class SolutionTest : public testing::PileFolderTest {
protected:
    void ExpectChecked(const std::string& bagPath, const Board& board) {
        std::ostringstream diagnostics;
        pile::Report report(diagnostics, {}, bagPath);
        const std::vector<BagTile> bag = ReadTiles(bagPath, PileUse::Bag, report);
        const Kinds kinds(KindsOf(bag));
        Search search(board, kinds, BorderRule::Plain, {});
        std::vector<Pattern> solution;
        ASSERT_EQ(search.First(solution), Ending::Complete);
        ASSERT_FALSE(solution.empty()) << bagPath;
        const std::vector<Placement> placements = HandOut(KindsOf(bag), solution);
        const std::string solved = WritePile(PileText(board, bag, placements), "solved.txt");

        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(pile::Check({{solved}, {.format = pile::Format::Json, .quiet = true}}, out, err),
                  0)
            << err.str();
        const nlohmann::json summary = nlohmann::json::parse(out.str());
        EXPECT_EQ(summary["mismatched"], 0) << summary;
        EXPECT_EQ(summary["errors"], 0) << summary;
        EXPECT_EQ(summary["warnings"], 0) << summary;

        std::ostringstream again;
        pile::Report reread(again, {}, solved);
        const std::vector<BagTile> placed = ReadTiles(solved, PileUse::BagOnItsBoard, reread);
        ASSERT_EQ(placed.size(), bag.size());
        std::vector<Cell> cells = board.Cells();
        const Board placedBoard(CellsOf(placed));
        for (std::size_t at = 0; at < bag.size(); ++at) {
            EXPECT_EQ(Upright(placed[at].kinds.Bits()), Upright(bag[at].kinds.Bits()));
            const auto cell = std::find(cells.begin(), cells.end(), placed[at].cell);
            ASSERT_NE(cell, cells.end()) << "line " << at + 1 << " off the board or repeated";
            cells.erase(cell);
            // Only plain edges on the border.
            for (int slot = 0; slot < grid::kSlotCount; ++slot) {
                const int across =
                    placedBoard.Neighbours(static_cast<int>(at))[static_cast<std::size_t>(slot)];
                if (across == kNoCell) {
                    EXPECT_EQ(placed[at].kinds[slot], grid::EdgeKind::Plain);
                }
            }
        }
    }
};

TEST_F(SolutionTest, CheckAcceptsEverySolution) {
    for (const int side : {1, 2, 3, 5, 8}) {
        for (const std::uint64_t seed : {1u, 2u, 3u}) {
            const Board board = Board::Hexagon(side);
            Random random(seed);
            const std::vector<Pattern> set = RandomFitting(board, 1.0 / 3, random);
            std::string text;
            for (const PlacedTile& tile : ListTiles(board, set, true, random)) {
                std::string codes = reader::EdgeCodesOf(EdgeKinds::FromBits(tile.pattern));
                // A bag's letters in either case.
                std::replace(codes.begin(), codes.end(), 'M', 'm');
                AppendPileLine(text, tile.cell, codes);
            }
            ExpectChecked(WritePile(text, "bag.txt"), board);
        }
    }
}

TEST_F(SolutionTest, TheSampleSetGoesTogether) {
    std::ostringstream diagnostics;
    pile::Report report(diagnostics, {}, "FULLSET.TXT");
    const std::vector<BagTile> bag =
        ReadTiles(KORTIVA_ASSETS "/FULLSET.TXT", PileUse::BagOnItsBoard, report);
    ExpectChecked(KORTIVA_ASSETS "/FULLSET.TXT", Board(CellsOf(bag)));
}

// A bag must be six codes of M, m, F, f or - to a tile: what check warns of is an error here, at
// the same place; a board only needs its cells, each once.
TEST_F(SolutionTest, RefusesWhatCheckWarnsOf) {
    const std::string bag = WritePile("0,0,MF-MF-\n2,0,MX-MF-\n4,0,MF-\n6,0,\"MF-MF--\"\n");
    std::ostringstream out;
    pile::Report report(out, {}, "bag.txt");
    EXPECT_THROW(ReadTiles(bag, PileUse::Bag, report), pile::ReportedErrors);
    EXPECT_EQ(testing::LinesOf(out.str()),
              (std::vector<std::string>{
                  "bag.txt:2:6: error: the upper-right edge code of tile 2,0 is \"X\", which "
                  "draws nothing: expected M, m, F, f or -",
                  "bag.txt:3:5: error: the edge codes of tile 4,0 have only 3 characters: its "
                  "lower-right, lower-left and left edges are not drawn",
                  "bag.txt:4:12: error: the edge codes of tile 6,0 have more than 6 characters: "
                  "\"-\" after the sixth is ignored"}));

    const std::string board = WritePile("0,0,\n2,0,xyz\n0,0,MF\n", "board.txt");
    std::ostringstream boardOut;
    pile::Report boardReport(boardOut, {}, "board.txt");
    EXPECT_THROW(ReadTiles(board, PileUse::Board, boardReport), pile::ReportedErrors);
    EXPECT_EQ(boardOut.str(), "board.txt:3:1: error: tile 0,0 is listed again (first on line "
                              "1): a board holds each cell once\n");
}

// The same seed gives the same set on any machine: the numbers come from our own generator and
// mapping, whose first values are fixed here.
TEST(GenerateTest, TheSameSeedGivesTheSameSet) {
    Random random(42);
    std::vector<std::uint64_t> drawn;
    for (int draw = 0; draw < 4; ++draw)
        drawn.push_back(random.Below(1000));
    Random again(42);
    for (const std::uint64_t value : drawn)
        EXPECT_EQ(again.Below(1000), value);
    EXPECT_EQ(drawn, (std::vector<std::uint64_t>{83, 378, 680, 924}));

    const Board board = Board::Hexagon(3);
    const auto make = [&](std::uint64_t seed) {
        Random generator(seed);
        const std::vector<Pattern> set = RandomFitting(board, 1.0 / 3, generator);
        std::vector<Pattern> listed;
        for (const PlacedTile& tile : ListTiles(board, set, true, generator))
            listed.push_back(tile.pattern);
        return listed;
    };
    EXPECT_EQ(make(7), make(7));
    EXPECT_NE(make(7), make(8));
    // No plain share: every shared edge a tab and a notch; all: every edge plain.
    Random generator(1);
    for (const Pattern pattern : RandomFitting(board, 1, generator))
        EXPECT_EQ(pattern, KindsOfCodes("------").Bits());
    int plain = 0;
    for (const Pattern pattern : RandomFitting(board, 0, generator)) {
        for (int slot = 0; slot < grid::kSlotCount; ++slot)
            plain += EdgeKinds::FromBits(pattern)[slot] == grid::EdgeKind::Plain;
    }
    EXPECT_EQ(plain, board.BorderEdges());
}

TEST(GenerateTest, UniqueSetsHaveOneSolutionUpToTurning) {
    for (const int side : {2, 3}) {
        const Board board = Board::Hexagon(side);
        Random random(8);
        UniqueSet found;
        ASSERT_EQ(GenerateUnique(board, 1.0 / 3, random, {}, found), Ending::Complete);
        EXPECT_GE(found.sets, 1);
        // Checked by listing the solutions, not by the count that it uses itself.
        const Tally listed =
            ListEverySolution(board, Kinds(TilesOf(found.patterns)), BorderRule::Plain);
        EXPECT_EQ(listed.UpToTurning(), 1) << side;
    }
}

// A search stops at its deadline or when interrupted, and says which; a count stops at its
// limit.
TEST(SearchTest, StopsWhenToldAndSaysWhy) {
    const Board board = Board::Hexagon(4);
    Random random(3);
    const Kinds kinds(TilesOf(RandomFitting(board, 0.1, random)));
    std::atomic<bool> interrupted{true};
    const StopRule interrupt{std::nullopt, &interrupted, {}};
    const StopRule late{std::chrono::steady_clock::now(), nullptr, {}};
    Tally tally;
    EXPECT_EQ(Counting(board, kinds, BorderRule::Plain, interrupt).Count(0, tally),
              Ending::Interrupted);
    EXPECT_EQ(Counting(board, kinds, BorderRule::Plain, late).Count(0, tally), Ending::TimeLimit);
    std::vector<Pattern> solution;
    EXPECT_EQ(Search(board, kinds, BorderRule::Plain, interrupt).First(solution),
              Ending::Interrupted);
    EXPECT_EQ(Search(board, kinds, BorderRule::Plain, late).EachSolution([](const auto&) {
        return true;
    }),
              Ending::TimeLimit);

    Counting limited(board, kinds, BorderRule::Plain, {});
    EXPECT_EQ(limited.Count(3, tally), Ending::Limit);
    EXPECT_EQ(tally.solutions, 3);
    EXPECT_TRUE(tally.unturned.empty());
}

} // namespace
} // namespace kortiva::solve
