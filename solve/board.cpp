/*
 * Numbers a board's cells by their place in the list it was given, and works out from that the
 * neighbours across each side, the count of border edges and the turns that carry the board onto
 * itself. The constructor fills the index first, because neighbours and turns are both found
 * through it. Orbits, Turned and TurnsOnto rely on a turn's image, where entry i is the cell that
 * cell i lands on.
 */
#include "solve/board.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>

namespace kortiva::solve {
namespace {

using grid::kSlotCount;

bool OnGrid(int column, int row) noexcept {
    return column >= grid::kColumns.first && column <= grid::kColumns.last &&
           row >= grid::kRows.first && row <= grid::kRows.last;
}

} // namespace

// Inverts origin plus step times number, rounding column and row separately. Hexagon takes its
// lattice from whatever parity results.
Cell CanvasMiddle() noexcept {
    const double x = grid::kDrawingAreaWidth / 2.0;
    const double y = grid::kDrawingAreaHeight / 2.0;
    return {static_cast<std::int16_t>(std::lround((x - grid::kOrigin.x) / grid::kColumnStep)),
            static_cast<std::int16_t>(std::lround((y - grid::kOrigin.y) / grid::kRowStep))};
}

Board::Board(std::vector<Cell> cells) : mCells(std::move(cells)) {
    mIndex.reserve(mCells.size());
    for (std::size_t at = 0; at < mCells.size(); ++at)
        mIndex.emplace(grid::CellKey(mCells[at].column, mCells[at].row), static_cast<int>(at));
    mNeighbours.resize(mCells.size());
    for (std::size_t at = 0; at < mCells.size(); ++at) {
        for (int slot = 0; slot < kSlotCount; ++slot) {
            const grid::Step step = grid::kNeighbourSteps[static_cast<std::size_t>(slot)];
            const int neighbour =
                IndexOf({static_cast<std::int16_t>(mCells[at].column + step.columns),
                         static_cast<std::int16_t>(mCells[at].row + step.rows)});
            mNeighbours[at][static_cast<std::size_t>(slot)] = neighbour;
            mBorderEdges += neighbour == kNoCell;
        }
    }
    FindTurns();
}

// A cell off the grid and an unlisted one give the same answer, so the constructor counts both as
// border.
int Board::IndexOf(Cell cell) const {
    if (!OnGrid(cell.column, cell.row))
        return kNoCell;
    const auto found = mIndex.find(grid::CellKey(cell.column, cell.row));
    return found == mIndex.end() ? kNoCell : found->second;
}

// A board can only turn onto itself about its middle: the mean of its cells, which must be a
// cell of the same lattice.
void Board::FindTurns() {
    if (mCells.size() < 2)
        return;
    std::int64_t columns = 0;
    std::int64_t rows = 0;
    for (const Cell& cell : mCells) {
        columns += cell.column;
        rows += cell.row;
    }
    const auto count = static_cast<std::int64_t>(mCells.size());
    if (columns % count != 0 || rows % count != 0)
        return;
    const Cell middle{static_cast<std::int16_t>(columns / count),
                      static_cast<std::int16_t>(rows / count)};
    // Cells of one lattice differ by an even sum of column and row. Cells (0,0) and (2,0) have the
    // mean (1,0), an odd sum away, so no turn is recorded. Testing against 0 also covers a
    // remainder of -1.
    if ((middle.column + middle.row - mCells[0].column - mCells[0].row) % 2 != 0)
        return;
    for (int steps = 1; steps < kSlotCount; ++steps) {
        BoardTurn turn{steps, std::vector<int>(mCells.size())};
        bool onto = true;
        for (std::size_t at = 0; at < mCells.size() && onto; ++at) {
            const grid::Step to = grid::Turned(
                {mCells[at].column - middle.column, mCells[at].row - middle.row}, steps);
            const int column = middle.column + to.columns;
            const int row = middle.row + to.rows;
            // Far from the grid's middle a turned cell can leave it, and the 16-bit range.
            const int image =
                OnGrid(column, row)
                    ? IndexOf({static_cast<std::int16_t>(column), static_cast<std::int16_t>(row)})
                    : kNoCell;
            // A miss ends the loop with the rest of the image still 0, but the turn is then
            // dropped.
            onto = image != kNoCell;
            turn.image[at] = image;
        }
        if (onto)
            mTurns.push_back(std::move(turn));
    }
}

// Follows the image from cell to cell until it meets one already seen. Orbits are ordered by their
// first cell, by row and then column: a row of three with image {2, 1, 0} gives {0, 2} and {1}.
std::vector<std::vector<int>> Board::Orbits(const BoardTurn& turn) const {
    std::vector<int> byRow(mCells.size());
    std::iota(byRow.begin(), byRow.end(), 0);
    std::sort(byRow.begin(), byRow.end(), [&](int one, int other) {
        const Cell a = mCells[static_cast<std::size_t>(one)];
        const Cell b = mCells[static_cast<std::size_t>(other)];
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    std::vector<std::vector<int>> orbits;
    std::vector<bool> seen(mCells.size());
    for (const int first : byRow) {
        if (seen[static_cast<std::size_t>(first)])
            continue;
        std::vector<int>& orbit = orbits.emplace_back();
        for (int cell = first; !seen[static_cast<std::size_t>(cell)];
             cell = turn.image[static_cast<std::size_t>(cell)]) {
            seen[static_cast<std::size_t>(cell)] = true;
            orbit.push_back(cell);
        }
    }
    return orbits;
}

// A pattern moves to the cell its own cell lands on and is itself turned by the same steps, so its
// sides keep facing the same neighbours. The filling holds one pattern per cell, in the board's
// order.
std::vector<Pattern> Board::Turned(const BoardTurn& turn, std::span<const Pattern> filling) {
    std::vector<Pattern> turned(filling.size());
    for (std::size_t cell = 0; cell < filling.size(); ++cell)
        turned[static_cast<std::size_t>(turn.image[cell])] =
            grid::EdgeKinds::FromBits(filling[cell]).Turned(turn.steps).Bits();
    return turned;
}

// Compares cell by cell with what Turned would build, without building it, and stops at the first
// difference.
bool Board::TurnsOnto(const BoardTurn& turn, std::span<const Pattern> filling,
                      std::span<const Pattern> other) {
    for (std::size_t cell = 0; cell < filling.size(); ++cell) {
        if (other[static_cast<std::size_t>(turn.image[cell])] !=
            grid::EdgeKinds::FromBits(filling[cell]).Turned(turn.steps).Bits())
            return false;
    }
    return true;
}

std::string HexagonMisfit(int side) {
    const Cell middle = CanvasMiddle();
    // Side s reaches 2(s - 1) columns and s - 1 rows from the middle. With 10 columns and 7 rows
    // free on the tightest sides, min(5, 7) + 1 gives 6.
    const int largest = std::min({(middle.column - grid::kColumns.first) / 2,
                                  (grid::kColumns.last - middle.column) / 2,
                                  middle.row - grid::kRows.first, grid::kRows.last - middle.row}) +
                        1;
    if (side >= 1 && side <= largest)
        return {};
    return "a hexagon of side " + std::to_string(side) +
           " does not fit the grid: the side must be from 1 to " + std::to_string(largest);
}

Board Board::Hexagon(int side) {
    if (const std::string misfit = HexagonMisfit(side); !misfit.empty())
        throw BoardError(misfit);
    const Cell middle = CanvasMiddle();
    const int reach = side - 1;
    std::vector<Cell> cells;
    // For side 3 this is 3 * 3 * 2 + 1 = 19, in rows of 3, 4, 5, 4 and 3.
    cells.reserve(static_cast<std::size_t>(3 * side * reach + 1));
    for (int rows = -reach; rows <= reach; ++rows) {
        // This has the parity of the row offset, so both offsets add up to an even number and each
        // cell stays on the middle's lattice.
        const int across = 2 * reach - std::abs(rows);
        for (int columns = -across; columns <= across; columns += 2)
            cells.push_back({static_cast<std::int16_t>(middle.column + columns),
                             static_cast<std::int16_t>(middle.row + rows)});
    }
    return Board(std::move(cells));
}

} // namespace kortiva::solve
