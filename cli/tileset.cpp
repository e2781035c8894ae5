/*
 * Gathers the tiles of a hexagonal layout and reports repeated cells, overlapping cells and shared
 * edges whose kinds do not fit. Add packs each tile into a batch, and Merge sorts a full batch and
 * folds it into mCells, which stays sorted with one entry for each key. Finish merges what is
 * left, then makes a single pass over the sorted cells to compare neighbours, so it has to come
 * after the last Add. Repeats are therefore reported while tiles still arrive, the other findings
 * only at the end. mScratch serves both the sort and the merge and trades places with their
 * buffers.
 */
#include "cli/tileset.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <utility>

#include <sys/mman.h>

namespace kortiva::pile {
namespace {

using Module1::EdgeKind;

constexpr std::size_t kFirstBatch = 64 * 1024;
constexpr std::size_t kHugePage = 2 * 1024 * 1024;
constexpr int kKindBits = 2;
constexpr int kKindMask = 3;
constexpr int kColumnBits = 24;
constexpr std::uint64_t kColumnMask = (std::uint64_t{1} << kColumnBits) - 1;

// Flipping the sign bit makes unsigned order agree with signed order: -1 becomes 0x7FFF and 0
// becomes 0x8000. Row -1, column 3 gives 0x7FFF8003, which sorts before every cell of row 0. RowOf
// and ColumnOf flip the bit back.
std::uint32_t KeyOf(std::int16_t column, std::int16_t row) {
    const auto offset = [](std::int16_t value) {
        return static_cast<std::uint32_t>(static_cast<std::uint16_t>(value) ^ 0x8000u);
    };
    return offset(row) << 16 | offset(column);
}

std::int16_t RowOf(const CellEntry& cell) {
    return static_cast<std::int16_t>((cell.key >> 16) ^ 0x8000u);
}

std::int16_t ColumnOf(const CellEntry& cell) {
    return static_cast<std::int16_t>((cell.key & 0xFFFFu) ^ 0x8000u);
}

EdgeKind KindOf(const CellEntry& cell, int slot) {
    return static_cast<EdgeKind>((cell.kinds >> (kKindBits * slot)) & kKindMask);
}

// Any other pair is a mismatch, two Male or two Female edges included.
bool Fit(EdgeKind one, EdgeKind other) {
    return (one == EdgeKind::Male && other == EdgeKind::Female) ||
           (one == EdgeKind::Female && other == EdgeKind::Male) ||
           (one == EdgeKind::Plain && other == EdgeKind::Plain);
}

// With the line above the column, comparing two packed values compares places in the file, which
// Share and Overlap use to tell the later tile. The cap keeps a long column from spilling into the
// line bits.
std::uint64_t Packed(const platform::Position& where) {
    const auto column = std::min(static_cast<std::uint64_t>(where.column), kColumnMask);
    return static_cast<std::uint64_t>(where.line) << kColumnBits | column;
}

platform::Position WhereOf(const CellEntry& cell) {
    return {static_cast<std::int64_t>(cell.where >> kColumnBits),
            static_cast<std::int64_t>(cell.where & kColumnMask)};
}

TileRef RefOf(const CellEntry& cell, int slot = -1) {
    return {ColumnOf(cell), RowOf(cell), slot, WhereOf(cell)};
}

// "tile 3,1"
void AppendTile(std::string& text, const CellEntry& cell) {
    text += "tile ";
    AppendTileName(text, ColumnOf(cell), RowOf(cell));
}

// Stable, by key: a byte at a time from the lowest, passing over bytes that all keys share.
void SortByKey(CellBuffer& cells, CellBuffer& scratch) {
    scratch.resize(cells.size());
    for (int shift = 0; shift < 32; shift += 8) {
        // Counts sit one place up, so that after the running sum starts[d] is the number of keys
        // with a smaller byte, which is where the first key with byte d goes.
        std::array<std::size_t, 257> starts{};
        for (const CellEntry& cell : cells)
            ++starts[((cell.key >> shift) & 0xFFu) + 1];
        // One count equal to the size means that this byte is the same in every key and the pass
        // would move nothing. An empty buffer stops here too, since its zero counts equal its
        // size.
        if (std::find(starts.begin(), starts.end(), cells.size()) != starts.end())
            continue;
        for (std::size_t digit = 1; digit < starts.size(); ++digit)
            starts[digit] += starts[digit - 1];
        for (const CellEntry& cell : cells)
            scratch[starts[(cell.key >> shift) & 0xFFu]++] = cell;
        // The result is back in `cells` after each pass, so skipped passes need no final copy.
        cells.swap(scratch);
    }
}

} // namespace

template <class T> T* HugePageAllocator<T>::allocate(std::size_t count) {
    const std::size_t bytes = count * sizeof(T);
    if (bytes < kHugePage)
        return static_cast<T*>(::operator new(bytes));
    // aligned_alloc is given a whole multiple of the alignment: 2 MiB and 16 bytes become 4 MiB.
    // The advice that follows is a hint whose result is ignored; the buffer is usable either way.
    const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void* buffer = std::aligned_alloc(kHugePage, rounded);
    if (buffer == nullptr)
        throw std::bad_alloc();
    ::madvise(buffer, rounded, MADV_HUGEPAGE);
    return static_cast<T*>(buffer);
}

// The size test must match the one in allocate, since it alone tells which function the memory
// came from.
template <class T> void HugePageAllocator<T>::deallocate(T* buffer, std::size_t count) noexcept {
    if (count * sizeof(T) < kHugePage)
        ::operator delete(buffer);
    else
        std::free(buffer);
}

template struct HugePageAllocator<CellEntry>;

TileSet::TileSet(Report& report) : mReport(report) {
    mBatch.reserve(kFirstBatch);
}

void TileSet::Add(std::int16_t column, std::int16_t row,
                  const std::array<EdgeKind, Module1::kSlotCount>& kinds,
                  const platform::Position& where) {
    // Slot s takes bits 2s and 2s+1, the layout KindOf reads.
    std::uint16_t packed = 0;
    for (int slot = 0; slot < Module1::kSlotCount; ++slot)
        packed |=
            static_cast<std::uint16_t>(static_cast<unsigned>(kinds[slot]) << (kKindBits * slot));
    mBatch.push_back({KeyOf(column, row), packed, Packed(where)});
    // Letting the batch grow with the cells keeps repeated merging cheap: if all tiles are
    // distinct, merges come after 65536, 131072 and 262144 tiles.
    if (mBatch.size() >= std::max(kFirstBatch, mCells.size()))
        Merge();
}

void TileSet::Merge() {
    SortByKey(mBatch, mScratch);
    // The first of each key was listed first: the sort kept the order of listing.
    std::size_t kept = 0;
    // Compacts in place: `kept` never passes the entry being read. Each repeat is compared with
    // the last kept entry, so a third listing is also told against the first.
    for (const CellEntry& cell : mBatch) {
        if (kept > 0 && mBatch[kept - 1].key == cell.key)
            Duplicate(mBatch[kept - 1], cell);
        else
            mBatch[kept++] = cell;
    }
    mBatch.resize(kept);
    // Into the spare buffer, which then holds the cells; the cells already kept were listed
    // before any of the batch.
    const std::size_t needed = mCells.size() + mBatch.size();
    mScratch.clear();
    // Cleared first, so that growing copies no stale entries; the extra half spares a reallocation
    // at each of the next merges.
    if (mScratch.capacity() < needed)
        mScratch.reserve(needed + needed / 2);
    auto cell = mCells.begin();
    for (const CellEntry& added : mBatch) {
        while (cell != mCells.end() && cell->key < added.key)
            mScratch.push_back(*cell++);
        // The kept cell is not advanced here: it is copied when a larger key comes, or with the
        // tail after the loop. Batch keys are distinct by now, so it can match only once.
        if (cell != mCells.end() && cell->key == added.key)
            Duplicate(*cell, added);
        else
            mScratch.push_back(added);
    }
    mScratch.insert(mScratch.end(), cell, mCells.end());
    mCells.swap(mScratch);
    mBatch.clear();
    mBatch.reserve(std::max(kFirstBatch, mCells.size()));
}

// Only reports: Merge leaves the repeat out of the cells, so edges are judged by the kinds of the
// first listing.
void TileSet::Duplicate(const CellEntry& first, const CellEntry& again) {
    mReport.Add(Severity::Warning, [&](Diagnostic& diagnostic) {
        diagnostic.where = WhereOf(again);
        AppendTile(diagnostic.message, again);
        AppendTo(diagnostic.message, " is listed again (first on line ", WhereOf(first).line,
                 "): both are drawn, one on the other");
        diagnostic.tile = RefOf(again);
        diagnostic.other = RefOf(first);
    });
}

// For slots 2 and 5 `upper` is the left cell of a row, not a higher one. Each shared edge must be
// passed once, as the open count in Finish relies on it.
void TileSet::Share(const CellEntry& upper, int upperSlot, const CellEntry& lower, int lowerSlot,
                    FitCounts& counts) {
    if (Fit(KindOf(upper, upperSlot), KindOf(lower, lowerSlot))) {
        ++counts.fitting;
        return;
    }
    ++counts.mismatched;
    // Told at the tile listed later, which the import draws over the other.
    const bool upperFirst = upper.where < lower.where;
    const CellEntry& later = upperFirst ? lower : upper;
    const CellEntry& earlier = upperFirst ? upper : lower;
    const int laterSlot = upperFirst ? lowerSlot : upperSlot;
    const int earlierSlot = upperFirst ? upperSlot : lowerSlot;
    mReport.Add(Severity::Error, [&](Diagnostic& diagnostic) {
        const EdgeKind laterKind = KindOf(later, laterSlot);
        const EdgeKind earlierKind = KindOf(earlier, earlierSlot);
        std::string& message = diagnostic.message;
        AppendTo(message, "the ", EdgeName(laterSlot), " edge of ");
        AppendTile(message, later);
        AppendTo(message, " is ", KindName(laterKind), ", and ");
        if (laterKind == earlierKind)
            message += "so is ";
        AppendTo(message, "the ", EdgeName(earlierSlot), " edge of ");
        AppendTile(message, earlier);
        if (laterKind != earlierKind)
            AppendTo(message, " is ", KindName(earlierKind));
        AppendTo(message, " (line ", WhereOf(earlier).line, ')');
        diagnostic.where = WhereOf(later);
        diagnostic.tile = RefOf(later, laterSlot);
        diagnostic.other = RefOf(earlier, earlierSlot);
    });
}

// Leaves the fit counts alone, so the edges of overlapping cells stay open unless other neighbours
// share them.
void TileSet::Overlap(const CellEntry& one, const CellEntry& other, bool sameRow) {
    const CellEntry& later = one.where < other.where ? other : one;
    const CellEntry& earlier = one.where < other.where ? one : other;
    mReport.Add(Severity::Warning, [&](Diagnostic& diagnostic) {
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

FitCounts TileSet::Finish() {
    Merge();
    FitCounts counts;
    const std::size_t count = mCells.size();
    // Each edge is looked at from the cell above it, or left of it: slots 2, 3 and 4, which meet
    // slot 5 of (c+2, r), slot 0 of (c+1, r+1) and slot 1 of (c-1, r+1).
    std::size_t rowStart = 0;
    while (rowStart < count) {
        const int row = RowOf(mCells[rowStart]);
        std::size_t rowEnd = rowStart;
        while (rowEnd < count && RowOf(mCells[rowEnd]) == row)
            ++rowEnd;
        // If the next row holds no cells, nextEnd stays at rowEnd and the loops over the row below
        // do nothing. `row` is an int, so row + 1 cannot wrap at 32767.
        std::size_t nextEnd = rowEnd;
        while (nextEnd < count && RowOf(mCells[nextEnd]) == row + 1)
            ++nextEnd;
        std::size_t below = rowEnd;
        for (std::size_t at = rowStart; at < rowEnd; ++at) {
            const CellEntry& cell = mCells[at];
            const int column = ColumnOf(cell);
            // Columns in a row are distinct and ascending, so a cell two columns on is at most two
            // entries on.
            for (std::size_t right = at + 1; right < rowEnd && right <= at + 2; ++right) {
                const int apart = ColumnOf(mCells[right]) - column;
                if (apart == 1)
                    Overlap(cell, mCells[right], true);
                else if (apart == 2)
                    Share(cell, 2, mCells[right], 5, counts);
            }
            // Columns ascend, so `below` never has to move back, and the rows are walked side by
            // side in linear time.
            while (below < nextEnd && ColumnOf(mCells[below]) < column - 1)
                ++below;
            // Uses its own index because the next cell may need the same entries: columns 4 and 6
            // both touch column 5 of the row below.
            for (std::size_t under = below;
                 under < nextEnd && ColumnOf(mCells[under]) <= column + 1; ++under) {
                const int apart = ColumnOf(mCells[under]) - column;
                if (apart == -1)
                    Share(cell, 4, mCells[under], 1, counts);
                else if (apart == 0)
                    Overlap(cell, mCells[under], false);
                else
                    Share(cell, 3, mCells[under], 0, counts);
            }
        }
        rowStart = rowEnd;
    }
    const std::int64_t shared = counts.fitting + counts.mismatched;
    // A shared edge uses up one slot in each of two cells: two tiles with one common edge leave 12
    // - 2 = 10 open.
    counts.open = static_cast<std::int64_t>(count) * Module1::kSlotCount - 2 * shared;
    mCells.clear();
    return counts;
}

} // namespace kortiva::pile
