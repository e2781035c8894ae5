#pragma once

#include "grid/grid.h"
#include "solve/kinds.h"

#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace kortiva::solve {

struct Cell {
    std::int16_t column;
    std::int16_t row;

    constexpr bool operator==(const Cell&) const noexcept = default;
};

inline constexpr int kNoCell = -1;

// A turn of the whole board about one of its cells that maps it onto itself: cell i goes to
// image[i], and a tile there turns by `steps` sixths.
struct BoardTurn {
    int steps;
    std::vector<int> image;
};

// A board that cannot be laid on the grid, in words.
class BoardError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The cells to fill: for each, the cell across each edge (kNoCell where the edge lies on the
// border), and the turns of the board that map it onto itself.
class Board {
public:
    // The cells must be distinct and placed by the grid.
    explicit Board(std::vector<Cell> cells);

    // A hexagon of `side` cells a side (3 side (side - 1) + 1 cells), centred on the canvas's
    // drawing area as nearly as the grid allows. Throws BoardError when its cells leave the grid.
    static Board Hexagon(int side);

    int Size() const noexcept { return static_cast<int>(mCells.size()); }
    const std::vector<Cell>& Cells() const noexcept { return mCells; }
    // The index of the cell in Cells(), or kNoCell when the board does not hold it.
    int IndexOf(Cell cell) const;
    const std::array<int, grid::kSlotCount>& Neighbours(int cell) const noexcept {
        return mNeighbours[static_cast<std::size_t>(cell)];
    }
    // Edges with no cell across them.
    std::int64_t BorderEdges() const noexcept { return mBorderEdges; }
    // The turns other than none that map the board onto itself, by steps: the first one's
    // powers are all of them.
    const std::vector<BoardTurn>& Turns() const noexcept { return mTurns; }
    // The cycles of cells that the turn carries round: each from its first cell in row order,
    // the next cell its image, and so on; the cycles in the order of their first cells.
    std::vector<std::vector<int>> Orbits(const BoardTurn& turn) const;
    // The filling (the pattern of each cell) turned: each tile carried to its cell's image and
    // turned with the board.
    static std::vector<Pattern> Turned(const BoardTurn& turn, std::span<const Pattern> filling);
    // Whether the turn carries the filling onto the other.
    static bool TurnsOnto(const BoardTurn& turn, std::span<const Pattern> filling,
                          std::span<const Pattern> other);

private:
    void FindTurns();

    std::vector<Cell> mCells;
    std::unordered_map<std::uint32_t, int> mIndex; // by grid::CellKey
    std::vector<std::array<int, grid::kSlotCount>> mNeighbours;
    std::int64_t mBorderEdges = 0;
    std::vector<BoardTurn> mTurns;
};

// The cell of the grid nearest the middle of the canvas's drawing area.
Cell CanvasMiddle() noexcept;
// Why Board::Hexagon cannot lay a hexagon of that side on the grid; empty when it can.
std::string HexagonMisfit(int side);

} // namespace kortiva::solve
