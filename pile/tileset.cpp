#include "pile/tileset.h"

#include <array>
#include <cstring>
#include <new>
#include <utility>

namespace kortiva::pile {
namespace {

using grid::EdgeKind;

// Keys are sorted a digit at a time: the column, then the row.
constexpr int kDigitBits = grid::kKeyDigitBits;
constexpr std::uint32_t kRowStride = grid::kKeyRowStride;
constexpr std::uint32_t kDigitMask = kRowStride - 1;
constexpr std::size_t kMostCells =
    static_cast<std::size_t>(grid::kColumns.last - grid::kColumns.first + 1) *
    static_cast<std::size_t>(grid::kRows.last - grid::kRows.first + 1);
// After the last cell, so that looking for a neighbour stops there.
constexpr std::uint32_t kEndKey = 0xFFFF'FFFFu;
constexpr std::size_t kFirstBatch = 64 * 1024;

// From a cell's key to that of its neighbour across an edge slot.
constexpr std::uint32_t KeyStep(int slot) {
    return grid::KeyStep(grid::kNeighbourSteps[static_cast<std::size_t>(slot)]);
}

std::int16_t ColumnOf(const CellEntry& cell) {
    return static_cast<std::int16_t>(grid::KeyColumn(cell.key));
}

std::int16_t RowOf(const CellEntry& cell) {
    return static_cast<std::int16_t>(grid::KeyRow(cell.key));
}

EdgeKind KindOf(const CellEntry& cell, int slot) {
    return grid::EdgeKinds::FromBits(cell.kinds)[slot];
}

reader::Position WhereOf(const CellEntry& cell) {
    return {static_cast<std::int64_t>(cell.where >> CellEntry::kColumnBits),
            static_cast<std::int64_t>(cell.where & CellEntry::kColumnMask)};
}

// Where the edge code of that slot stands, when the cell knows; otherwise where its record begins.
reader::Position CodeOf(const CellEntry& cell, int slot) {
    reader::Position where = WhereOf(cell);
    if (cell.codesOffset != 0)
        where.column += cell.codesOffset + slot;
    return where;
}

TileRef RefOf(const CellEntry& cell, int slot = -1) {
    return {ColumnOf(cell), RowOf(cell), slot, WhereOf(cell)};
}

// "tile 3,1"
void AppendTile(std::string& text, const CellEntry& cell) {
    text += "tile ";
    AppendTileName(text, ColumnOf(cell), RowOf(cell));
}

// Sorts `from` by the digit of its keys at `shift` into `to`, keeping the order of equal digits.
// False, having moved nothing, when all keys share that digit.
bool SortByDigit(const CellEntry* from, std::size_t count, CellEntry* to, int shift) {
    std::array<std::uint32_t, kRowStride> starts{};
    for (const CellEntry* tile = from; tile != from + count; ++tile)
        ++starts[tile->key >> shift & kDigitMask];
    if (starts[from->key >> shift & kDigitMask] == count)
        return false;
    std::uint32_t start = 0;
    for (std::uint32_t& digit : starts)
        start += std::exchange(digit, start);
    for (const CellEntry* tile = from; tile != from + count; ++tile)
        to[starts[tile->key >> shift & kDigitMask]++] = *tile;
    return true;
}

} // namespace

TileSet::Buffer::Buffer(std::size_t capacity)
    : pages(capacity * sizeof(CellEntry)), entries(static_cast<CellEntry*>(pages.Data())) {}

TileSet::TileSet(Report& report)
    : mReport(report), mCells(kMostCells + 1), mPending(kMostCells + 1), mSpare(kMostCells + 1) {}

void TileSet::AddOutOfOrder(const CellEntry& entry) {
    mPending.entries[mPending.size++] = entry;
    if (mPending.size >= std::max(kFirstBatch, mCells.size))
        Merge();
}

// Sorts the pending tiles by key, keeping the order in which they were listed, and merges them
// into the cells. Of a cell's listings the first stays, and each later one is a repeat.
void TileSet::Merge() {
    Buffer* sorted = &mPending;
    Buffer* other = &mSpare;
    for (const int shift : {0, kDigitBits}) {
        if (SortByDigit(sorted->entries, sorted->size, other->entries, shift)) {
            other->size = sorted->size;
            std::swap(sorted, other);
        }
    }
    const CellEntry* cell = mCells.entries;
    const CellEntry* const cellsEnd = cell + mCells.size;
    const CellEntry* added = sorted->entries;
    const CellEntry* const addedEnd = added + sorted->size;
    CellEntry* const merged = other->entries;
    CellEntry* out = merged;
    // The cells come before the added tiles of their key, and are distinct.
    while (cell != cellsEnd && added != addedEnd) {
        if (added->key < cell->key) {
            if (out != merged && out[-1].key == added->key)
                Repeat(out[-1], *added);
            else
                *out++ = *added;
            ++added;
        } else {
            *out++ = *cell++;
        }
    }
    out = std::copy(cell, cellsEnd, out);
    for (; added != addedEnd; ++added) {
        if (out != merged && out[-1].key == added->key)
            Repeat(out[-1], *added);
        else
            *out++ = *added;
    }
    other->size = static_cast<std::size_t>(out - merged);
    std::swap(mCells, *other);
    other->size = 0;
    sorted->size = 0;
}

FitCounts TileSet::Finish() {
    if (mPending.size != 0)
        Merge();
    const FitCounts counts = Walk();
    mCells.size = 0;
    return counts;
}

// Each edge is looked at from the cell above it, or left of it: slots 2, 3 and 4, which meet
// slot 5 of the cell two columns on, slot 0 of the one below right and slot 1 of the one below
// left. The cell one column on, and the one a row below in the same column, overlap it.
FitCounts TileSet::Walk() {
    CellEntry* const cells = mCells.entries;
    const CellEntry* const end = cells + mCells.size;
    cells[mCells.size] = {kEndKey, 0, 0, 0};
    FitCounts counts;
    const auto share = [&](const CellEntry& upper, int upperSlot, const CellEntry& lower) {
        const int lowerSlot = grid::FacingSlot(upperSlot);
        if (grid::Fits(KindOf(upper, upperSlot), KindOf(lower, lowerSlot))) {
            ++counts.fitting;
        } else {
            ++counts.mismatched;
            Mismatch(upper, upperSlot, lower, lowerSlot);
        }
    };
    const CellEntry* below = cells;
    for (const CellEntry* cell = cells; cell != end; ++cell) {
        const std::uint32_t key = cell->key;
        const CellEntry* right = cell + 1;
        if (right->key == key + 1)
            Overlap(*cell, *right++, true);
        if (right->key == key + KeyStep(2))
            share(*cell, 2, *right);

        const std::uint32_t lowerLeft = key + KeyStep(4);
        while (below->key < lowerLeft)
            ++below;
        const CellEntry* under = below;
        if (under->key == lowerLeft)
            share(*cell, 4, *under++);
        if (under->key == key + kRowStride)
            Overlap(*cell, *under++, false);
        if (under->key == key + KeyStep(3))
            share(*cell, 3, *under);
    }
    counts.open = static_cast<std::int64_t>(mCells.size) * grid::kSlotCount -
                  2 * (counts.fitting + counts.mismatched);
    return counts;
}

void TileSet::Repeat(const CellEntry& first, const CellEntry& again) {
    mReport.Add(Severity::Warning, kTileRepeated, [&](Diagnostic& diagnostic) {
        DescribeRepeat(diagnostic, RefOf(again), RefOf(first), "both are drawn, one on the other");
    });
}

void TileSet::Mismatch(const CellEntry& upper, int upperSlot, const CellEntry& lower,
                       int lowerSlot) {
    // Reported at the tile listed later, which the import draws over the other.
    const bool upperFirst = upper.where < lower.where;
    const CellEntry& later = upperFirst ? lower : upper;
    const CellEntry& earlier = upperFirst ? upper : lower;
    const int laterSlot = upperFirst ? lowerSlot : upperSlot;
    const int earlierSlot = upperFirst ? upperSlot : lowerSlot;
    mReport.Add(Severity::Error, kEdgesMisfit, [&](Diagnostic& diagnostic) {
        DescribeMisfit(diagnostic, RefOf(later, laterSlot), KindOf(later, laterSlot),
                       RefOf(earlier, earlierSlot), KindOf(earlier, earlierSlot),
                       CodeOf(later, laterSlot));
    });
}

void TileSet::Overlap(const CellEntry& one, const CellEntry& other, bool sameRow) {
    const CellEntry& later = one.where < other.where ? other : one;
    const CellEntry& earlier = one.where < other.where ? one : other;
    mReport.Add(Severity::Warning, "tiles-overlap", [&](Diagnostic& diagnostic) {
        std::string& message = diagnostic.message;
        AppendTile(message, later);
        message += " overlaps ";
        AppendTile(message, earlier);
        AppendTo(message, " (line ", WhereOf(earlier).line, "): tiles one ",
                 sameRow ? "column apart in the same row" : "row apart in the same column",
                 " are not on one hexagonal grid");
        diagnostic.where = WhereOf(later);
        diagnostic.tile = RefOf(later);
        diagnostic.other = RefOf(earlier);
    });
}

} // namespace kortiva::pile
