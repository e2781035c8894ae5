#include "solutionlist.h"
#include "solve/board.h"
#include "solve/count.h"
#include "solve/estimate.h"
#include "solve/generate.h"
#include "solve/kinds.h"
#include "solve/model.h"
#include "solve/number.h"
#include "solve/search.h"
#include "solve/sharedcount.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kortiva::solve {
namespace {

using testing::ListEverySolution;

struct ShareCase {
    const char* name;
    int side;
    int cellsLeftOut; // of the hexagon, the first ones: a board that does not turn onto itself
    double plainShare;
    std::uint64_t seed;
    BorderRule border;
    bool fixFirstCell;   // the set's tile on the board's first cell stands fixed
    int barredCell = -1; // the set's tile may not stand on this cell as it stands in the set
};

class SharedCountTest : public ::testing::TestWithParam<ShareCase> {};

// However the count is cut, into parts or over threads, the parts add up to the listing of every
// solution, and so do the solutions that each turn of the board keeps.
TEST_P(SharedCountTest, PartsAndThreadsAddUpToTheListing) {
    const ShareCase& row = GetParam();
    std::vector<Cell> cells = Board::Hexagon(row.side).Cells();
    cells.erase(cells.begin(), cells.begin() + row.cellsLeftOut);
    const Board board(cells);
    Random random(row.seed);
    const std::vector<Pattern> set = RandomFitting(board, row.plainShare, random);
    const Kinds kinds(TilesOf(set));
    std::vector<FixedTile> fixed;
    if (row.fixFirstCell)
        fixed.push_back({0, set.front()});
    std::optional<FixedTile> barred;
    if (row.barredCell >= 0)
        barred = FixedTile{row.barredCell, set[static_cast<std::size_t>(row.barredCell)]};
    const Tally listed = ListEverySolution(board, kinds, row.border, fixed, barred);
    ASSERT_GT(listed.solutions, 1);
    for (const auto& [parts, jobs] : {std::pair{1, 1}, {1, 2}, {3, 1}, {7, 2}}) {
        Tally sum;
        sum.unturned.assign(listed.unturned.size(), 0);
        for (int part = 1; part <= parts; ++part) {
            SharedCount shared;
            ASSERT_EQ(CountShared({board, kinds, row.border, fixed, barred}, {part, parts, jobs},
                                  {}, {}, shared),
                      Ending::Complete);
            sum.solutions += shared.tally.solutions;
            ASSERT_EQ(shared.tally.unturned.size(), sum.unturned.size());
            for (std::size_t turn = 0; turn < sum.unturned.size(); ++turn)
                sum.unturned[turn] += shared.tally.unturned[turn];
        }
        EXPECT_EQ(CountText(sum.solutions), CountText(listed.solutions))
            << parts << " parts, " << jobs << " threads";
        EXPECT_EQ(sum.unturned, listed.unturned) << parts << " parts, " << jobs << " threads";
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Boards, SharedCountTest, ::testing::Values(
    ShareCase{"SideThree",          3, 0, 1.0 / 3, 1, BorderRule::Plain, false},
    ShareCase{"SideThreeFewPlain",  3, 0, 0.1,     5, BorderRule::Plain, false},
    ShareCase{"BoardFromAFile",     3, 4, 0.5,     6, BorderRule::Plain, false},
    ShareCase{"FixedTile",          3, 0, 0.1,     7, BorderRule::Plain, true},
    ShareCase{"SideTwoAnyBorder",   2, 0, 1.0 / 3, 4, BorderRule::Any,   false},
    ShareCase{"BarredCentre",       3, 0, 1.0 / 3, 1, BorderRule::Plain, false, 9},
    ShareCase{"BarredCorner",       3, 0, 1.0 / 3, 2, BorderRule::Plain, false, 0},
    // A plain tile barred from the centre, which every turn keeps.
    ShareCase{"BarredPlainCentre",  3, 0, 0.8,     2, BorderRule::Plain, false, 9}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// A search stopped by its allowance leaves the rest of its branch as branches of their own:
// looked through in turn, with allowances so small that they are cut again and again, they
// meet every solution of the listing once.
TEST(FindTest, AllowancesLeaveTheRestOfTheSearchOnce) {
    const Board board = Board::Hexagon(3);
    Random random(1);
    const std::vector<Pattern> set = RandomFitting(board, 1.0 / 3, random);
    const Kinds kinds(TilesOf(set));
    std::vector<std::vector<Pattern>> listed;
    Search(board, kinds, BorderRule::Plain, {}).EachSolution([&](const std::vector<Pattern>& one) {
        listed.push_back(one);
        return true;
    });
    ASSERT_GT(listed.size(), 1U);
    Counting counting(board, kinds, BorderRule::Plain, {});
    std::vector<std::vector<Pattern>> met;
    const Counting::SolutionTest none = [&](const std::vector<Pattern>& solution) {
        met.push_back(solution);
        return false;
    };
    std::deque<Branch> queue(1);
    std::size_t searches = 0;
    for (; !queue.empty(); queue.pop_front(), ++searches) {
        Counting::Allowance allowance{40, {}};
        std::vector<Pattern> found;
        ASSERT_EQ(counting.Find(none, found, &queue.front(), &allowance), Ending::Complete);
        for (Branch& rest : allowance.rest)
            queue.push_back(std::move(rest));
    }
    EXPECT_GT(searches, listed.size()) << "the allowance cut the search too seldom to tell";
    std::sort(listed.begin(), listed.end());
    std::sort(met.begin(), met.end());
    EXPECT_EQ(met, listed);
}

// The count's choice of a tile that is the last of its kind agrees with the listing of its places
// as the board fills, where one tile is barred from its cell: at the end that tile, with only
// its barred place left, has none.
TEST(FewestPlacesTest, AgreeWithTheListedPlaces) {
    const Board board = Board::Hexagon(3);
    Random random(3);
    const std::vector<Pattern> set = RandomFitting(board, 1.0 / 3, random);
    const Kinds kinds(TilesOf(set));
    const auto lone = [&](int kind) { return kinds.Tiles()[static_cast<std::size_t>(kind)] == 1; };
    int barred = 0;
    while (!lone(kinds.KindOf(set[static_cast<std::size_t>(barred)])))
        ++barred;
    Model model(board, kinds, BorderRule::Plain, {},
                FixedTile{barred, set[static_cast<std::size_t>(barred)]});
    std::vector<Model::Placement> places;
    const auto placesOf = [&](int kind) {
        places.clear();
        model.Places(kind, places);
        return static_cast<int>(places.size());
    };
    for (int cell = 0; cell < board.Size(); ++cell) {
        if (cell != barred)
            model.Place(cell, set[static_cast<std::size_t>(cell)]);
        const Model::KindChoice choice = model.FewestPlaces(Model::kMaxOptions);
        if (choice.kind < 0)
            continue;
        EXPECT_EQ(choice.places, placesOf(choice.kind)) << "after cell " << cell;
        for (int kind = 0; kind < kinds.Count(); ++kind) {
            if (model.TilesLeft(kind) == 1) {
                EXPECT_GE(placesOf(kind), choice.places) << "after cell " << cell;
            }
        }
    }
    const Model::KindChoice last = model.FewestPlaces(Model::kMaxOptions);
    EXPECT_EQ(last.kind, kinds.KindOf(set[static_cast<std::size_t>(barred)]));
    EXPECT_EQ(last.places, 0);
}

TEST(SolutionCountTest, ReadsAndWritesEveryDigitAndStopsAtTheLargest) {
    const SolutionCount twoTo64 = SolutionCount{1} << 64;
    EXPECT_EQ(CountText(0), "0");
    EXPECT_EQ(CountText(twoTo64), "18446744073709551616");
    EXPECT_EQ(CountText(kMostSolutions), "340282366920938463463374607431768211455");
    EXPECT_EQ(ReadCount("18446744073709551616"), std::optional{twoTo64});
    EXPECT_EQ(ReadCount("340282366920938463463374607431768211455"), std::optional{kMostSolutions});
    for (const char* refused : {"340282366920938463463374607431768211456", "", "12a", "-1"})
        EXPECT_EQ(ReadCount(refused), std::nullopt) << refused;
    EXPECT_EQ(AddCounts(kMostSolutions, 1), kMostSolutions);
    EXPECT_EQ(AddCounts(twoTo64, twoTo64), SolutionCount{1} << 65);
    EXPECT_EQ(MultiplyCounts(SolutionCount{1} << 100, SolutionCount{1} << 30), kMostSolutions);
    EXPECT_EQ(MultiplyCounts(twoTo64, 6), twoTo64 * 6);
}

// Knuth's estimate over the count's branches, checked where the count is known: across 40 side-3
// bags the exact count lies within the 95% interval most of the time (the figures of longer runs
// are in the README), and the estimate is near it.
TEST(EstimateTest, IntervalsHoldTheExactCount) {
#if defined(__SANITIZE_ADDRESS__)
    // A million probes under the sanitizers take minutes; the other tests run the same paths.
    GTEST_SKIP() << "a statistical check, for the plain build";
#endif
    const Board board = Board::Hexagon(3);
    int inside = 0;
    int nearby = 0; // within a factor of two
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        const Kinds kinds(testing::RandomBag(board, 1.0 / 3, seed));
        Tally tally;
        ASSERT_EQ(Counting(board, kinds, BorderRule::Plain, {}).Count(0, tally), Ending::Complete);
        Estimate estimate;
        ASSERT_EQ(EstimateSolutions({board, kinds}, 2, 40000, seed, {}, estimate),
                  Ending::Complete);
        const auto exact = static_cast<double>(tally.solutions);
        EXPECT_LE(estimate.low, estimate.value);
        EXPECT_LE(estimate.value, estimate.high);
        inside += exact >= estimate.low && exact <= estimate.high;
        nearby += estimate.value <= 2 * exact && estimate.value >= exact / 2;
    }
    EXPECT_GE(inside, 33);
    EXPECT_GE(nearby, 32);
}

// The normal interval of a few wild probes reaches below zero; its low end is what is known.
TEST(EstimateTest, LowEndIsWhatTheProbesAndTheCountShow) {
    struct Case {
        std::vector<double> probes;
        double counted;
        double low;
    };
    for (const auto& [probes, counted, low] : std::vector<Case>{
             {{0, 0, 0, 90}, 0, 1}, // one probe reached a solution
             {{0, 0, 0, 90}, 5, 5}, // the stopped count had found five
             {{0, 0, 0, 0}, 0, 0},  // nothing seen: none may exist
         }) {
        SampleMean mean;
        for (const double probe : probes)
            mean.Add(probe);
        EstimateSum sum;
        sum.Add(mean, counted, 1000);
        const Estimate estimate = sum.Result();
        EXPECT_EQ(estimate.low, low) << "counted " << counted;
        EXPECT_EQ(estimate.value, std::max(mean.Mean(), counted));
    }
}

// Probes that never reach a solution say nothing of the spread: a puzzle with one solution that
// they missed must not read "0 to 0". The high end then allows the missed branches' nodes.
TEST(EstimateTest, HighEndAllowsTheNodesWhereNoProbeReachedASolution) {
    SampleMean missed;
    SampleMean reached;
    for (const double probe : {0.0, 0.0, 0.0, 0.0})
        missed.Add(probe);
    for (const double probe : {0.0, 40.0, 0.0, 80.0})
        reached.Add(probe);

    EstimateSum alone;
    alone.AddExact(6684);
    alone.Add(missed, 0, 5000);
    const Estimate bounded = alone.Result();
    EXPECT_EQ(bounded.value, 6684);
    EXPECT_EQ(bounded.low, 6684);
    EXPECT_EQ(bounded.high, 6684 + 5000);

    // Where some probes did reach solutions, their spread makes the interval as before.
    EstimateSum beside;
    beside.Add(missed, 0, 5000);
    beside.Add(reached, 0, 700);
    const Estimate spread = beside.Result();
    EXPECT_EQ(spread.value, 30);
    EXPECT_NEAR(spread.high, 30 + 1.959964 * std::sqrt(reached.MeanVariance()), 1e-9);

    // Parts added later add the nodes that their probes missed as they are, not as spreads.
    EstimateSum parts;
    parts.Add(bounded);
    parts.Add(bounded);
    const Estimate added = parts.Result();
    EXPECT_EQ(added.high, 2 * (6684 + 5000));
    EXPECT_EQ(added.unreached, 2 * 5000);
}

} // namespace
} // namespace kortiva::solve
