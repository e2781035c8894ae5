#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <optional>

// The hexagonal grid on which tiles lie, in canvas pixels. Every part of Kortiva that places,
// joins or draws cells takes its numbers from here.
namespace kortiva::grid {

// The centre of the cell at column c and row r lies at x = kColumnStep * c + origin x,
// y = kRowStep * r + origin y, each in 16-bit arithmetic.
inline constexpr int kColumnStep = 17;
inline constexpr int kRowStep = 30;

struct CellCentre {
    std::int16_t x;
    std::int16_t y;
};

// Where the main window puts the centre of cell 0,0 whenever it is activated.
inline constexpr CellCentre kOrigin{50, 50};

// The main window's canvas is 640 x 750 pixels, its two-pixel sunken border included. Every
// drawing covers the area inside the border, on the screen and in a file alike.
inline constexpr int kCanvasWidth = 640;
inline constexpr int kCanvasHeight = 750;
inline constexpr int kCanvasBorder = 2;
inline constexpr int kDrawingAreaWidth = kCanvasWidth - 2 * kCanvasBorder;
inline constexpr int kDrawingAreaHeight = kCanvasHeight - 2 * kCanvasBorder;

// A cell has a vertex at the top and one at the bottom, and vertical left and right edges. Its
// vertices, clockwise from the top, as offsets from its centre.
struct Offset {
    int dx;
    int dy;
};
inline constexpr std::array<Offset, 6> kVertices{{
    {0, -20},
    {kColumnStep, -10},
    {kColumnStep, 10},
    {0, 20},
    {-kColumnStep, 10},
    {-kColumnStep, -10},
}};

// Its six edges are the slots 0 to 5, clockwise from the upper-left edge: 0 upper-left,
// 1 upper-right, 2 right, 3 lower-right, 4 lower-left, 5 left. Slot s joins vertex s - 1 (5 for
// slot 0) and vertex s.
inline constexpr int kSlotCount = 6;

// What stands on an edge: a tab (male), a notch (female), a straight edge (plain), or nothing.
enum class EdgeKind : unsigned char { None, Male, Female, Plain };
inline constexpr int kEdgeKinds = 4;

// The kinds of a cell's six edges, two bits a slot, slot 0 lowest: small enough to copy, compare
// and hash as one number.
class EdgeKinds {
public:
    static constexpr int kBitsPerSlot = 2;

    constexpr EdgeKinds() noexcept = default;
    static constexpr EdgeKinds FromBits(std::uint16_t bits) noexcept {
        EdgeKinds kinds;
        kinds.mBits = bits & 0xFFF;
        return kinds;
    }

    constexpr EdgeKind operator[](int slot) const noexcept {
        return static_cast<EdgeKind>(mBits >> (kBitsPerSlot * slot) & 3);
    }
    constexpr void Set(int slot, EdgeKind kind) noexcept {
        const int shift = kBitsPerSlot * slot;
        mBits = static_cast<std::uint16_t>((mBits & ~(3u << shift)) | static_cast<unsigned>(kind)
                                                                          << shift);
    }
    constexpr std::uint16_t Bits() const noexcept { return mBits; }
    // No slot holds None.
    constexpr bool AllDrawn() const noexcept { return ((mBits | mBits >> 1) & 0x555) == 0x555; }

    // The kinds of the same tile turned clockwise by `steps` sixths of a turn (any whole number,
    // negative ones turn it back): the edge in slot s moves to slot s + steps.
    constexpr EdgeKinds Turned(int steps) const noexcept {
        constexpr int kAllBits = kBitsPerSlot * kSlotCount;
        const int shift = kBitsPerSlot * ((steps % kSlotCount + kSlotCount) % kSlotCount);
        const unsigned bits = mBits;
        return FromBits(static_cast<std::uint16_t>(bits << shift | bits >> (kAllBits - shift)));
    }

    constexpr bool operator==(const EdgeKinds&) const noexcept = default;

private:
    std::uint16_t mBits = 0;
};

// Two edges that meet fit when a tab meets a notch or a plain edge a plain one; nothing fits an
// edge that is not there.
constexpr bool Fits(EdgeKind one, EdgeKind other) noexcept {
    // Bit kEdgeKinds * one + other of the pairs that fit: a lookup, as the kinds that meet follow
    // no pattern that a branch could learn.
    constexpr auto bit = [](EdgeKind first, EdgeKind second) {
        return 1u << (kEdgeKinds * static_cast<int>(first) + static_cast<int>(second));
    };
    constexpr unsigned kFitting = bit(EdgeKind::Male, EdgeKind::Female) |
                                  bit(EdgeKind::Female, EdgeKind::Male) |
                                  bit(EdgeKind::Plain, EdgeKind::Plain);
    return (kFitting >> (kEdgeKinds * static_cast<int>(one) + static_cast<int>(other))) & 1;
}

// From a cell to the neighbour that shares its edge slot s: (c-1, r-1), (c+1, r-1), (c+2, r),
// (c+1, r+1), (c-1, r+1) and (c-2, r).
struct Step {
    int columns;
    int rows;
};
inline constexpr std::array<Step, kSlotCount> kNeighbourSteps{{
    {-1, -1},
    {1, -1},
    {2, 0},
    {1, 1},
    {-1, 1},
    {-2, 0},
}};

// An offset between cells turned clockwise about the first by `steps` sixths of a turn, so that
// kNeighbourSteps[s] becomes kNeighbourSteps[s + steps]. Offsets between cells of one board have
// columns + rows even; for others the result means nothing.
constexpr Step Turned(Step offset, int steps) noexcept {
    // As a sum of steps right (2, 0) and lower-right (1, 1). A sixth of a turn makes right
    // lower-right, and lower-right lower-left, which is lower-right less right.
    int right = (offset.columns - offset.rows) / 2;
    int lowerRight = offset.rows;
    for (int turn = (steps % kSlotCount + kSlotCount) % kSlotCount; turn > 0; --turn) {
        const int nextRight = -lowerRight;
        lowerRight += right;
        right = nextRight;
    }
    return {2 * right + lowerRight, lowerRight};
}

// The neighbour's edge that meets edge slot s: the opposite one.
constexpr int FacingSlot(int slot) noexcept {
    return (slot + kSlotCount / 2) % kSlotCount;
}

// index * step + origin, where the product and the sum both stay in the 16-bit range; none
// where either leaves it.
constexpr std::optional<std::int16_t> CentreCoordinate(std::int16_t index, int step,
                                                       std::int16_t origin) noexcept {
    constexpr int kLowest = std::numeric_limits<std::int16_t>::min();
    constexpr int kHighest = std::numeric_limits<std::int16_t>::max();
    const int product = index * step;
    const int sum = product + origin;
    if (product < kLowest || product > kHighest || sum < kLowest || sum > kHighest)
        return std::nullopt;
    return static_cast<std::int16_t>(sum);
}

// The columns (or rows) whose centre coordinate CentreCoordinate gives: from `first` to `last`.
struct IndexRange {
    int first;
    int last;
};

constexpr IndexRange CentreIndices(int step, std::int16_t origin) noexcept {
    constexpr int kLowest = std::numeric_limits<std::int16_t>::min();
    constexpr int kHighest = std::numeric_limits<std::int16_t>::max();
    // The smallest index whose product and sum reach kLowest, and the largest whose stay within
    // kHighest; integer division rounds towards zero, so the bounds are rounded inward by hand.
    const auto ceilDiv = [](int value, int by) { return value / by + (value % by > 0); };
    const auto floorDiv = [](int value, int by) { return value / by - (value % by < 0); };
    return {std::max(ceilDiv(kLowest, step), ceilDiv(kLowest - origin, step)),
            std::min(floorDiv(kHighest, step), floorDiv(kHighest - origin, step))};
}

inline constexpr IndexRange kColumns = CentreIndices(kColumnStep, kOrigin.x);
inline constexpr IndexRange kRows = CentreIndices(kRowStep, kOrigin.y);

// A cell of the grid, or a neighbour of one, packed into a number: its row, then its column, each
// counted from just before the first that the grid places, in kKeyDigitBits bits. Keys sort row
// by row, and the key of a neighbour is the cell's key plus its KeyStep.
inline constexpr int kKeyDigitBits = 12;
inline constexpr std::uint32_t kKeyRowStride = std::uint32_t{1} << kKeyDigitBits;
// A neighbour lies up to two columns and one row away.
inline constexpr int kKeyFirstColumn = kColumns.first - 2;
inline constexpr int kKeyFirstRow = kRows.first - 1;
// Room for the neighbours on the far side too, and for a step of two columns from the last
// column without reaching the next row.
static_assert(kColumns.last + 4 - kKeyFirstColumn < static_cast<int>(kKeyRowStride) &&
              kRows.last + 1 - kKeyFirstRow < static_cast<int>(kKeyRowStride));

constexpr std::uint32_t CellKey(int column, int row) noexcept {
    return static_cast<std::uint32_t>(row - kKeyFirstRow) << kKeyDigitBits |
           static_cast<std::uint32_t>(column - kKeyFirstColumn);
}
constexpr int KeyColumn(std::uint32_t key) noexcept {
    return static_cast<int>(key & (kKeyRowStride - 1)) + kKeyFirstColumn;
}
constexpr int KeyRow(std::uint32_t key) noexcept {
    return static_cast<int>(key >> kKeyDigitBits) + kKeyFirstRow;
}
// What to add to a cell's key for the key of the cell `step` away (in unsigned arithmetic).
constexpr std::uint32_t KeyStep(Step step) noexcept {
    return static_cast<std::uint32_t>(step.rows) * kKeyRowStride +
           static_cast<std::uint32_t>(step.columns);
}

} // namespace kortiva::grid
