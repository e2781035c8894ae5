/*
 * Checks how a graph's edges are walked as trails, runs of edges that join end to end, over a
 * table of small graphs. Each test builds the graph from its row's vertex count and edge list,
 * collects the trails that Walk reports and judges them against degrees and connected parts worked
 * out here from the same list. The rows give only the number of trails and of closed ones, so a
 * different choice of trails passes as long as it keeps the rules.
 */
#include "render/cutgraph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <numeric>
#include <ostream>
#include <span>
#include <string>
#include <vector>

namespace kortiva::render {
namespace {

using Ends = CutGraph::Ends;
using Step = CutGraph::Step;

// One reported trail with its own copy of the steps. The defaulted comparison lets two whole walks
// be compared with ==.
struct Trail {
    std::vector<Step> steps;
    bool closed;
    bool operator==(const Trail&) const = default;
};

std::vector<Trail> Walked(CutGraph& graph) {
    std::vector<Trail> trails;
    graph.Walk([&](std::span<const Step> steps, bool closed) {
        // Copied, because a span owns nothing and its steps need not outlive the callback.
        trails.push_back({{steps.begin(), steps.end()}, closed});
    });
    return trails;
}

struct GraphCase {
    std::string name;
    std::uint32_t vertexCount;
    std::vector<Ends> ends;
    std::size_t trails; // the fewest that take every edge once
    // One for each part that has edges but no odd vertex; a part with odd vertices is walked in
    // open trails only.
    std::size_t closed;
};

// GoogleTest finds this by argument-dependent lookup and names the row in its messages.
void PrintTo(const GraphCase& row, std::ostream* out) {
    *out << row.name;
}

// A grid of squares, each side an edge: the border's vertices between the corners are odd.
GraphCase Squares(std::uint32_t columns, std::uint32_t rows) {
    // Between its corners the border has 2 * (columns - 1) + 2 * (rows - 1) vertices, and it takes
    // half as many trails as there are odd vertices: 3 by 3 has 8 of them, so 4 trails. The
    // formula needs more than a single square, which has no odd vertex and takes one closed trail.
    GraphCase grid{"Squares" + std::to_string(columns) + "By" + std::to_string(rows),
                   (columns + 1) * (rows + 1),
                   {},
                   columns + rows - 2,
                   0};
    // Vertices are numbered row by row: with 3 columns of squares, column 1 of row 2 is 2 * 4 + 1
    // = 9.
    const auto at = [&](std::uint32_t column, std::uint32_t row) {
        return row * (columns + 1) + column;
    };
    for (std::uint32_t row = 0; row <= rows; ++row) {
        for (std::uint32_t column = 0; column <= columns; ++column) {
            // Each vertex adds only the edges to its right and below it, so no side is listed
            // twice; 3 by 3 gives 12 + 12 = 24.
            if (column < columns)
                grid.ends.push_back({at(column, row), at(column + 1, row)});
            if (row < rows)
                grid.ends.push_back({at(column, row), at(column, row + 1)});
        }
    }
    return grid;
}

// clang-format off
std::vector<GraphCase> Cases() {
    // StarOfThree has four odd vertices, its centre among them, and StarOfFour only its four tips,
    // so both take two trails. A loop adds two to its vertex and leaves it odd or even as it was.
    return {
        {"NoEdges",              3, {},                                             0, 0},
        {"Cycle",                3, {{0, 1}, {1, 2}, {2, 0}},                       1, 1},
        {"CycleBothWays",        4, {{1, 0}, {2, 1}, {2, 3}, {0, 3}},               1, 1},
        {"PathListedOutOfOrder", 4, {{2, 3}, {0, 1}, {2, 1}},                       1, 0},
        {"StarOfThree",          4, {{0, 1}, {0, 2}, {0, 3}},                       2, 0},
        {"StarOfFour",           5, {{0, 1}, {0, 2}, {0, 3}, {0, 4}},               2, 0},
        {"CompleteOnFour",       4, {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}}, 2, 0},
        {"TwoTrianglesSharingAnEdge", 4, {{0, 1}, {0, 2}, {1, 2}, {1, 3}, {2, 3}},  1, 0},
        {"FigureEight",          5, {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {3, 4}, {4, 0}}, 1, 1},
        {"CycleAndPathApart",    6, {{0, 1}, {1, 2}, {2, 0}, {3, 4}, {4, 5}},       2, 1},
        {"InterleavedPaths",     6, {{0, 2}, {1, 3}, {2, 4}, {3, 5}},               2, 0},
        // Odd vertices paired across parts would walk the parts as one, out of order.
        {"EdgesApart",           6, {{4, 0}, {1, 2}, {3, 5}},                       3, 0},
        {"LoneVertexBetween",    5, {{0, 1}, {3, 4}},                               2, 0},
        {"Loop",                 1, {{0, 0}},                                       1, 1},
        {"LoopOnAPath",          3, {{0, 1}, {1, 1}, {1, 2}},                       1, 0},
        {"LoopAtAnEnd",          2, {{0, 0}, {0, 1}},                               1, 0},
        {"TwoParallelEdges",     2, {{0, 1}, {0, 1}},                               1, 1},
        {"ThreeParallelEdges",   2, {{0, 1}, {1, 0}, {0, 1}},                       1, 0},
        {"ParallelEdgesOnAStar", 4, {{0, 1}, {0, 1}, {0, 2}, {0, 3}},               1, 0},
        Squares(3, 3),
        Squares(5, 2),
    };
}
// clang-format on

class CutGraphTest : public ::testing::TestWithParam<GraphCase> {
protected:
    CutGraphTest() : mGraph(GetParam().vertexCount, GetParam().ends) {}

    // The vertex that the step leaves: an edge listed as {2, 1} and taken backwards leads from 1
    // to 2. The step's edge must be an index into the row's list.
    std::uint32_t From(const Step& step) const {
        const Ends& ends = GetParam().ends[step.edge];
        return step.backwards ? ends.second : ends.first;
    }
    std::uint32_t To(const Step& step) const {
        const Ends& ends = GetParam().ends[step.edge];
        return step.backwards ? ends.first : ends.second;
    }

    // Each vertex's part, named by its lowest vertex.
    std::vector<std::uint32_t> Parts() const {
        std::vector<std::uint32_t> part(GetParam().vertexCount);
        std::iota(part.begin(), part.end(), 0);
        // Each edge pulls both its ends down to the lower name, until a whole pass changes
        // nothing. For {2, 3}, {0, 1}, {2, 1} the first pass leaves vertex 3 in part 2, the second
        // brings it to 0 and the third confirms it.
        for (bool changed = true; changed;) {
            changed = false;
            for (const auto& [one, other] : GetParam().ends) {
                const std::uint32_t lower = std::min(part[one], part[other]);
                // Compared before the assignment below, which would hide the change.
                changed = changed || part[one] != lower || part[other] != lower;
                part[one] = part[other] = lower;
            }
        }
        return part;
    }

    std::vector<std::uint32_t> Degrees() const {
        std::vector<std::uint32_t> degrees(GetParam().vertexCount);
        for (const auto& [one, other] : GetParam().ends) {
            // A loop reaches the same vertex in both increments and so counts twice.
            ++degrees[one];
            ++degrees[other];
        }
        return degrees;
    }

    CutGraph mGraph;
};

TEST_P(CutGraphTest, TakesEveryEdgeOnceInTrailsThatJoinUp) {
    const std::vector<Trail> trails = Walked(mGraph);
    std::vector<int> taken(GetParam().ends.size());
    std::vector<std::uint32_t> openEnds(GetParam().vertexCount);
    std::size_t closed = 0;
    for (const Trail& trail : trails) {
        // Fatal, since the first and last steps are read below.
        ASSERT_FALSE(trail.steps.empty());
        for (std::size_t at = 0; at < trail.steps.size(); ++at) {
            const Step& step = trail.steps[at];
            // Fatal too, as the edge is used as an index from here on.
            ASSERT_LT(step.edge, GetParam().ends.size());
            ++taken[step.edge];
            if (at > 0) {
                EXPECT_EQ(From(step), To(trail.steps[at - 1])) << "step " << at;
            }
            const Ends& ends = GetParam().ends[step.edge];
            EXPECT_FALSE(step.backwards && ends.first == ends.second) << "a loop backwards";
        }
        const std::uint32_t start = From(trail.steps.front());
        const std::uint32_t end = To(trail.steps.back());
        if (trail.closed) {
            ++closed;
            EXPECT_EQ(end, start);
        } else {
            // An open trail that came back to its start would count two here and fail the
            // comparison with degree % 2, as would two trails that could have been joined at a
            // shared end.
            ++openEnds[start];
            ++openEnds[end];
        }
    }
    for (std::size_t edge = 0; edge < taken.size(); ++edge)
        EXPECT_EQ(taken[edge], 1) << "edge " << edge;
    // Open trails end at the odd vertices, each the end of one trail.
    const std::vector<std::uint32_t> degrees = Degrees();
    for (std::uint32_t vertex = 0; vertex < GetParam().vertexCount; ++vertex)
        EXPECT_EQ(openEnds[vertex], degrees[vertex] % 2) << "vertex " << vertex;
    EXPECT_EQ(trails.size(), GetParam().trails);
    EXPECT_EQ(closed, GetParam().closed);
}

TEST_P(CutGraphTest, WalksEachPartWholeIntoTheFewestTrails) {
    const std::vector<std::uint32_t> parts = Parts();
    const std::vector<std::uint32_t> degrees = Degrees();
    std::map<std::uint32_t, std::size_t> odd;
    std::map<std::uint32_t, std::size_t> fewest;
    for (std::uint32_t vertex = 0; vertex < GetParam().vertexCount; ++vertex)
        odd[parts[vertex]] += degrees[vertex] % 2;
    for (std::uint32_t vertex = 0; vertex < GetParam().vertexCount; ++vertex) {
        // Vertices without edges add no entry, so a walk must report nothing for their parts. The
        // odd counts have to be complete before this loop halves them.
        if (degrees[vertex] > 0)
            fewest[parts[vertex]] = std::max<std::size_t>(1, odd[parts[vertex]] / 2);
    }
    std::map<std::uint32_t, std::size_t> walked;
    std::uint32_t lastPart = 0;
    for (const Trail& trail : Walked(mGraph)) {
        const std::uint32_t part = parts[From(trail.steps.front())];
        // The parts come one after the other, in the order of their lowest vertex.
        EXPECT_GE(part, lastPart);
        lastPart = part;
        ++walked[part];
        EXPECT_EQ(trail.closed, odd[part] == 0) << "part of " << part;
        // Looking at one end of each step is enough, because an edge's two ends lie in the same
        // part.
        for (const Step& step : trail.steps)
            EXPECT_EQ(parts[From(step)], part) << "edge " << step.edge;
    }
    // Maps are equal only if their keys match too, so a part left out fails as surely as a wrong
    // count.
    EXPECT_EQ(walked, fewest);
}

TEST_P(CutGraphTest, WalksTheSameTrailsEveryTime) {
    // Both walks use the same graph object, so anything the first leaves behind that alters the
    // order or direction of the second shows up.
    const std::vector<Trail> first = Walked(mGraph);
    EXPECT_EQ(Walked(mGraph), first);
}

// The row names become parts of test names, so they must be unique and hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Graphs, CutGraphTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

} // namespace
} // namespace kortiva::render
