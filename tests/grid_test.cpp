#include "grid/grid.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <set>
#include <utility>

namespace kortiva::grid {
namespace {

using Vertex = std::pair<int, int>;

// The two ends of edge slot `slot` of the cell centred at (x, y).
std::set<Vertex> EdgeEnds(int x, int y, int slot) {
    const Offset from = kVertices[static_cast<std::size_t>((slot + kSlotCount - 1) % kSlotCount)];
    const Offset to = kVertices[static_cast<std::size_t>(slot)];
    return {{x + from.dx, y + from.dy}, {x + to.dx, y + to.dy}};
}

TEST(GridTest, EachNeighbourSharesTheWholeEdgeThatFacesIt) {
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const Step step = kNeighbourSteps[static_cast<std::size_t>(slot)];
        const int facing = FacingSlot(slot);
        EXPECT_EQ(EdgeEnds(0, 0, slot),
                  EdgeEnds(step.columns * kColumnStep, step.rows * kRowStep, facing))
            << "slot " << slot;
        // And the neighbour's neighbour across that edge is the cell itself.
        const Step back = kNeighbourSteps[static_cast<std::size_t>(facing)];
        EXPECT_EQ(step.columns + back.columns, 0) << "slot " << slot;
        EXPECT_EQ(step.rows + back.rows, 0) << "slot " << slot;
        EXPECT_EQ(FacingSlot(facing), slot);
    }
}

TEST(GridTest, NoOtherCellNearbySharesAnEdge) {
    // Cells two steps or more apart, or one column apart in a row, touch at most at a vertex.
    for (int columns = -4; columns <= 4; ++columns) {
        for (int rows = -2; rows <= 2; ++rows) {
            int shared = 0;
            for (int slot = 0; slot < kSlotCount; ++slot) {
                for (int other = 0; other < kSlotCount; ++other)
                    shared += EdgeEnds(0, 0, slot) ==
                              EdgeEnds(columns * kColumnStep, rows * kRowStep, other);
            }
            bool neighbour = false;
            if (columns == 0 && rows == 0)
                continue;
            for (const Step step : kNeighbourSteps)
                neighbour = neighbour || (step.columns == columns && step.rows == rows);
            EXPECT_EQ(shared, neighbour ? 1 : 0) << columns << "," << rows;
        }
    }
}

TEST(GridTest, EdgesFitWhereATabMeetsANotchOrPlainMeetsPlain) {
    const EdgeKind kinds[] = {EdgeKind::None, EdgeKind::Male, EdgeKind::Female, EdgeKind::Plain};
    std::set<std::pair<EdgeKind, EdgeKind>> fitting;
    for (const EdgeKind one : kinds) {
        for (const EdgeKind other : kinds) {
            if (Fits(one, other))
                fitting.insert({one, other});
        }
    }
    const std::set<std::pair<EdgeKind, EdgeKind>> expected = {
        {EdgeKind::Male, EdgeKind::Female},
        {EdgeKind::Female, EdgeKind::Male},
        {EdgeKind::Plain, EdgeKind::Plain},
    };
    EXPECT_EQ(fitting, expected);
}

TEST(GridTest, TheDesktopOriginLetsColumnsAndRowsRunAsDocumented) {
    EXPECT_EQ(kColumns.first, -1927);
    EXPECT_EQ(kColumns.last, 1924);
    EXPECT_EQ(kRows.first, -1092);
    EXPECT_EQ(kRows.last, 1090);
}

// Turning a tile carries each edge to the next slot clockwise, and turning the grid about a cell
// carries the neighbour across each edge to the neighbour across the next: the two agree, so that
// a turned board holds turned tiles that still meet.
TEST(GridTest, TurningMovesEachEdgeAndNeighbourToTheNextSlot) {
    EdgeKinds kinds;
    kinds.Set(0, EdgeKind::Male);
    kinds.Set(1, EdgeKind::Female);
    kinds.Set(3, EdgeKind::Plain);
    for (int steps = -7; steps <= 7; ++steps) {
        const EdgeKinds turned = kinds.Turned(steps);
        for (int slot = 0; slot < kSlotCount; ++slot) {
            const int to = ((slot + steps) % kSlotCount + kSlotCount) % kSlotCount;
            EXPECT_EQ(turned[to], kinds[slot]) << steps << " steps, slot " << slot;
            const Step step = Turned(kNeighbourSteps[static_cast<std::size_t>(slot)], steps);
            EXPECT_EQ(step.columns, kNeighbourSteps[static_cast<std::size_t>(to)].columns);
            EXPECT_EQ(step.rows, kNeighbourSteps[static_cast<std::size_t>(to)].rows);
        }
    }
    // Farther cells keep their distance: six turns of any offset bring it back.
    const Step far = Turned(Turned(Step{7, -3}, 2), 4);
    EXPECT_EQ(far.columns, 7);
    EXPECT_EQ(far.rows, -3);
    EXPECT_EQ(Turned(Step{4, 0}, 3).columns, -4);
}

// For any origin, the computed range holds exactly the indices whose centre stays in 16 bits.
class CentreIndicesTest : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(CentreIndicesTest, HoldExactlyTheIndicesWhoseCentreFits) {
    const auto [step, origin] = GetParam();
    const IndexRange range = CentreIndices(step, static_cast<std::int16_t>(origin));
    for (int index = std::numeric_limits<std::int16_t>::min();
         index <= std::numeric_limits<std::int16_t>::max(); ++index) {
        const bool fits = CentreCoordinate(static_cast<std::int16_t>(index), step,
                                           static_cast<std::int16_t>(origin))
                              .has_value();
        ASSERT_EQ(fits, index >= range.first && index <= range.last) << "index " << index;
        if (fits) {
            ASSERT_EQ(*CentreCoordinate(static_cast<std::int16_t>(index), step,
                                        static_cast<std::int16_t>(origin)),
                      index * step + origin);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(StepsAndOrigins, CentreIndicesTest,
                         ::testing::Values(std::pair{kColumnStep, 50}, std::pair{kRowStep, 50},
                                           std::pair{kColumnStep, 0}, std::pair{kRowStep, -7},
                                           std::pair{kColumnStep, 32767},
                                           std::pair{kRowStep, -32768}));

} // namespace
} // namespace kortiva::grid
