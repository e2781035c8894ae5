#include "solve/board.h"

#include <cmath>
#include <string>
#include <unordered_map>

namespace kortiva::solve {
namespace {

using grid::kSlotCount;

std::uint32_t KeyOf(int column, int row) noexcept {
    return static_cast<std::uint32_t>(row - grid::kRows.first) << 16 |
           static_cast<std::uint32_t>(column - grid::kColumns.first);
}

bool OnGrid(int column, int row) noexcept {
    return column >= grid::kColumns.first && column <= grid::kColumns.last &&
           row >= grid::kRows.first && row <= grid::kRows.last;
}

} // namespace

Cell CanvasMiddle() noexcept {
    const double x = grid::kDrawingAreaWidth / 2.0;
    const double y = grid::kDrawingAreaHeight / 2.0;
    return {static_cast<std::int16_t>(std::lround((x - grid::kOrigin.x) / grid::kColumnStep)),
            static_cast<std::int16_t>(std::lround((y - grid::kOrigin.y) / grid::kRowStep))};
}

Board::Board(std::vector<Cell> cells) : mCells(std::move(cells)) {
    std::unordered_map<std::uint32_t, int> index;
    index.reserve(mCells.size());
    for (std::size_t at = 0; at < mCells.size(); ++at)
        index.emplace(KeyOf(mCells[at].column, mCells[at].row), static_cast<int>(at));
    mNeighbours.resize(mCells.size());
    for (std::size_t at = 0; at < mCells.size(); ++at) {
        for (int slot = 0; slot < kSlotCount; ++slot) {
            const grid::Step step = grid::kNeighbourSteps[static_cast<std::size_t>(slot)];
            const int column = mCells[at].column + step.columns;
            const int row = mCells[at].row + step.rows;
            int neighbour = kNoCell;
            if (OnGrid(column, row)) {
                const auto found = index.find(KeyOf(column, row));
                if (found != index.end())
                    neighbour = found->second;
            }
            mNeighbours[at][static_cast<std::size_t>(slot)] = neighbour;
            mBorderEdges += neighbour == kNoCell;
        }
    }
    FindTurns();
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
    if ((middle.column + middle.row - mCells[0].column - mCells[0].row) % 2 != 0)
        return;
    std::unordered_map<std::uint32_t, int> index;
    for (std::size_t at = 0; at < mCells.size(); ++at)
        index.emplace(KeyOf(mCells[at].column, mCells[at].row), static_cast<int>(at));
    for (int steps = 1; steps < kSlotCount; ++steps) {
        BoardTurn turn{steps, std::vector<int>(mCells.size())};
        bool onto = true;
        for (std::size_t at = 0; at < mCells.size() && onto; ++at) {
            const grid::Step to = grid::Turned(
                {mCells[at].column - middle.column, mCells[at].row - middle.row}, steps);
            const int column = middle.column + to.columns;
            const int row = middle.row + to.rows;
            const auto found = OnGrid(column, row) ? index.find(KeyOf(column, row)) : index.end();
            onto = found != index.end();
            if (onto)
                turn.image[at] = found->second;
        }
        if (onto)
            mTurns.push_back(std::move(turn));
    }
}

Board Board::Hexagon(int side) {
    const Cell middle = CanvasMiddle();
    const int reach = side - 1;
    if (side < 1 || !OnGrid(middle.column - 2 * reach, middle.row - reach) ||
        !OnGrid(middle.column + 2 * reach, middle.row + reach))
        throw BoardError("a hexagon of side " + std::to_string(side) +
                         " does not fit the grid: the side must be from 1 to " +
                         std::to_string(std::min({(middle.column - grid::kColumns.first) / 2,
                                                  (grid::kColumns.last - middle.column) / 2,
                                                  middle.row - grid::kRows.first,
                                                  grid::kRows.last - middle.row}) +
                                        1));
    std::vector<Cell> cells;
    cells.reserve(static_cast<std::size_t>(3 * side * reach + 1));
    for (int rows = -reach; rows <= reach; ++rows) {
        const int across = 2 * reach - std::abs(rows);
        for (int columns = -across; columns <= across; columns += 2)
            cells.push_back({static_cast<std::int16_t>(middle.column + columns),
                             static_cast<std::int16_t>(middle.row + rows)});
    }
    return Board(std::move(cells));
}

} // namespace kortiva::solve
