#include "pile/tileset.h"

#include "memory/hugepages.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace kortiva::pile {
namespace {

using grid::EdgeKind;

constexpr std::size_t kFirstBatch = 64 * 1024;
constexpr int kKindMask = 3;
constexpr std::uint32_t kLastKey = 0xFFFF'FFFFu;
constexpr std::uint64_t kNoKey = std::uint64_t{1} << 32;
// From a cell's key to that of the cell below left of it, (c-1, r+1).
constexpr std::uint32_t kLowerLeftApart = 0xFFFF;
// Bit 4 * one + other is set for kinds that fit: male and female, female and male, plain and
// plain.
constexpr unsigned kFittingKinds = 1u << (4 * 1 + 2) | 1u << (4 * 2 + 1) | 1u << (4 * 3 + 3);
static_assert(static_cast<int>(EdgeKind::Male) == 1 && static_cast<int>(EdgeKind::Female) == 2 &&
              static_cast<int>(EdgeKind::Plain) == 3);

std::int16_t RowOf(const CellEntry& cell) {
    return static_cast<std::int16_t>((cell.key >> 16) ^ 0x8000u);
}

std::int16_t ColumnOf(const CellEntry& cell) {
    return static_cast<std::int16_t>((cell.key & 0xFFFFu) ^ 0x8000u);
}

unsigned KindBitsOf(const CellEntry& cell, int slot) {
    return (cell.kinds >> (CellEntry::kKindBits * slot)) & kKindMask;
}

EdgeKind KindOf(const CellEntry& cell, int slot) {
    return static_cast<EdgeKind>(KindBitsOf(cell, slot));
}

bool Fit(const CellEntry& one, int oneSlot, const CellEntry& other, int otherSlot) {
    return kFittingKinds >> (KindBitsOf(one, oneSlot) << 2 | KindBitsOf(other, otherSlot)) & 1;
}

reader::Position WhereOf(const CellEntry& cell) {
    return {static_cast<std::int64_t>(cell.where >> CellEntry::kColumnBits),
            static_cast<std::int64_t>(cell.where & CellEntry::kColumnMask)};
}

TileRef RefOf(const CellEntry& cell, int slot = -1) {
    return {ColumnOf(cell), RowOf(cell), slot, WhereOf(cell)};
}

// "tile 3,1"
void AppendTile(std::string& text, const CellEntry& cell) {
    text += "tile ";
    AppendTileName(text, ColumnOf(cell), RowOf(cell));
}

// Calls `visit` with each four consecutive counts of which any is not zero. The keys of a file
// keep to a narrow band of columns and rows: most digits have no tiles.
template <class Visit>
void ForEachOccupiedFour(std::uint32_t* counts, std::size_t size, Visit visit) {
    for (std::size_t value = 0; value < size; value += 4) {
        std::array<std::uint64_t, 2> four;
        std::memcpy(four.data(), counts + value, sizeof four);
        if ((four[0] | four[1]) != 0)
            visit(counts + value);
    }
}

// `one` when `pickOne`, else `other`, without a branch: which side a merge takes next follows no
// pattern that a branch predictor could learn.
CellEntry Pick(bool pickOne, const CellEntry& one, const CellEntry& other) {
    static_assert(sizeof(CellEntry) == 2 * sizeof(std::uint64_t));
    std::array<std::uint64_t, 2> ones;
    std::array<std::uint64_t, 2> others;
    std::memcpy(ones.data(), &one, sizeof one);
    std::memcpy(others.data(), &other, sizeof other);
    const std::uint64_t mask = std::uint64_t{0} - pickOne;
    const std::array<std::uint64_t, 2> picked = {(ones[0] & mask) | (others[0] & ~mask),
                                                 (ones[1] & mask) | (others[1] & ~mask)};
    CellEntry entry;
    std::memcpy(&entry, picked.data(), sizeof entry);
    return entry;
}

// Merges `added`, sorted with the tiles of a cell in the order listed, into `cells`, distinct,
// sorted and listed before any of them. Of a cell's listings the first goes out, and `repeat` is
// called with it and each listing after it: the cells come before the added tiles of their key,
// and the added tiles of a key keep their order. Returns the end of what it wrote to `merged`,
// which may run up to the tile being read, not past it.
template <class Repeat>
CellEntry* MergeCells(const CellEntry* cell, const CellEntry* const cellsEnd,
                      const CellEntry* added, const CellEntry* const addedEnd, CellEntry* merged,
                      Repeat repeat) {
    std::uint64_t lastKey = kNoKey;
    const auto put = [&](const CellEntry& entry) {
        if (entry.key == lastKey) [[unlikely]] {
            repeat(merged[-1], entry);
            return;
        }
        lastKey = entry.key;
        *merged++ = entry;
    };
    while (cell != cellsEnd && added != addedEnd) {
        // Neither side runs out within as many steps as the shorter one has left.
        for (auto steps = std::min(cellsEnd - cell, addedEnd - added); steps > 0; --steps) {
            const bool addedFirst = added->key < cell->key;
            put(Pick(addedFirst, *added, *cell));
            added += addedFirst;
            cell += !addedFirst;
        }
    }
    // Cells left over come after every added tile, and are distinct.
    merged = std::copy(cell, cellsEnd, merged);
    for (; added != addedEnd; ++added)
        put(*added);
    return merged;
}

} // namespace

template <class T> T* HugePageAllocator<T>::allocate(std::size_t count) {
    return static_cast<T*>(memory::AllocateHugePages(count * sizeof(T)));
}

template <class T> void HugePageAllocator<T>::deallocate(T* buffer, std::size_t) noexcept {
    std::free(buffer);
}

template struct HugePageAllocator<CellEntry>;
template struct HugePageAllocator<std::uint32_t>;

// Stable, by key: a digit at a time from the lowest, from `tiles` into `spare` and back, passing
// over digits that all keys share, and leaves the counts at zero for the next batch. Returns
// which of the two holds the sorted tiles.
CellEntry* TileSet::SortByKey(CellEntry* tiles, CellEntry* spare, std::size_t count,
                              DigitCounts& counts) {
    for (int digit = 0; digit < kDigitCount && count != 0; ++digit) {
        std::uint32_t* const starts = counts.data() + digit * (kDigitMask + 1);
        const int shift = digit * kDigitBits;
        if (starts[tiles->key >> shift & kDigitMask] == count)
            continue;
        std::uint32_t start = 0;
        ForEachOccupiedFour(starts, kDigitMask + 1, [&](std::uint32_t* four) {
            for (int at = 0; at < 4; ++at)
                start += std::exchange(four[at], start);
        });
        for (const CellEntry* tile = tiles; tile != tiles + count; ++tile)
            spare[starts[tile->key >> shift & kDigitMask]++] = *tile;
        std::swap(tiles, spare);
    }
    // A digit without tiles kept no start, and one with tiles ended past its last.
    for (int digit = 0; digit < kDigitCount; ++digit) {
        ForEachOccupiedFour(counts.data() + digit * (kDigitMask + 1), kDigitMask + 1,
                            [](std::uint32_t* four) { std::fill(four, four + 4, 0); });
    }
    return tiles;
}

TileSet::TileSet(Report& report)
    : mReport(report), mDigitCounts(kDigitCount * (std::size_t{kDigitMask} + 1), 0) {
    StartBatch();
}

void TileSet::StartBatch() {
    const std::size_t limit = std::max(kFirstBatch, mCells.size());
    // One more than twice the batch, for the end mark that Finish puts after the cells.
    const std::size_t room = 2 * limit + 1;
    if (mRoom.capacity() < room) {
        // Each of the two buffers serves every other batch, by when the cells may have grown
        // fourfold. Pages past those written cost nothing.
        mRoom = CellBuffer();
        mRoom.reserve(4 * room);
    }
    mRoom.resize(room);
    mNext = mRoom.data();
    mBatchEnd = mNext + limit;
}

void TileSet::Merge() {
    CellEntry* const batch = mRoom.data();
    const std::size_t count = static_cast<std::size_t>(mNext - batch);
    // The batch goes in past the end of the cells, so that merging from the start of the room
    // overwrites only tiles already merged.
    CellEntry* const spare = mBatchEnd;
    const CellEntry* const sorted = SortByKey(batch, spare, count, mDigitCounts);
    if (sorted != spare)
        std::copy(sorted, sorted + count, spare);
    const CellEntry* const merged = MergeCells(
        mCells.data(), mCells.data() + mCells.size(), spare, spare + count, batch,
        [this](const CellEntry& first, const CellEntry& again) { Duplicate(first, again); });
    mRoom.resize(static_cast<std::size_t>(merged - batch));
    mCells.swap(mRoom);
}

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

void TileSet::Mismatch(const CellEntry& upper, int upperSlot, const CellEntry& lower,
                       int lowerSlot) {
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
    if (mNext != mRoom.data()) {
        Merge();
        StartBatch();
    }
    const std::size_t count = mCells.size();
    mCells.push_back({kLastKey, 0, 0});
    const CellEntry* const end = mCells.data() + count;
    const FitCounts counts = Walk(mCells.data(), end);
    mCells.clear();
    StartBatch();
    return counts;
}

FitCounts TileSet::Walk(const CellEntry* const begin, const CellEntry* const end) {
    std::int64_t fitting = 0;
    std::int64_t mismatched = 0;
    // Unshown, misfits are only counted, and told to the report at the end.
    const bool tell = mReport.Shows();
    // Whether a neighbour is there and fits is worked out without a branch: in a set spread
    // thin, neither follows a pattern. `lower` points at a cell whether or not it is there.
    const auto share = [&](const CellEntry& upper, int upperSlot, const CellEntry* lower,
                           int lowerSlot, bool there) {
        const bool fits = Fit(upper, upperSlot, *lower, lowerSlot);
        fitting += there & fits;
        mismatched += there & !fits;
        if (tell && there && !fits)
            Mismatch(upper, upperSlot, *lower, lowerSlot);
    };
    // Each edge is looked at from the cell above it, or left of it: slots 2, 3 and 4, which meet
    // slot 5 of (c+2, r), slot 0 of (c+1, r+1) and slot 1 of (c-1, r+1). Those have the keys two
    // past the cell's, and 0xFFFF and 0x10001 past it, except for a cell at either end of the
    // columns, whose key that far on is in another row. The keys one and 0x10000 past it overlap
    // it. At `end`, a mark that no key reaches.
    const CellEntry* below = begin;
    for (const CellEntry* cell = begin; cell != end; ++cell) {
        const std::uint64_t key = cell->key;
        const std::uint64_t column = key & kDigitMask;
        const CellEntry* right = cell + 1;
        if (right != end && right->key == key + 1 && column < kDigitMask) [[unlikely]]
            Overlap(*cell, *right++, true);
        share(*cell, 2, right, 5,
              (right != end) & (right->key == key + 2) & (column + 2 <= kDigitMask));

        const std::uint64_t lowerLeft = key + kLowerLeftApart;
        // Most cells move it on by none, one or two.
        below += below->key < lowerLeft;
        below += below->key < lowerLeft;
        while (below->key < std::min<std::uint64_t>(lowerLeft, kLastKey))
            ++below;
        const CellEntry* under = below;
        const bool lowerLeftThere = (under != end) & (under->key == lowerLeft) & (column > 0);
        share(*cell, 4, under, 1, lowerLeftThere);
        under += lowerLeftThere;
        if (under != end && under->key == lowerLeft + 1) [[unlikely]]
            Overlap(*cell, *under++, false);
        share(*cell, 3, under, 0,
              (under != end) & (under->key == lowerLeft + 2) & (column < kDigitMask));
    }
    if (!tell)
        mReport.Count(Severity::Error, mismatched);
    const std::int64_t open = (end - begin) * grid::kSlotCount - 2 * (fitting + mismatched);
    return {fitting, mismatched, open};
}

} // namespace kortiva::pile
