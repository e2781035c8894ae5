#pragma once

#include "cli/report.h"
#include "drawing/edgeglyphs.h"
#include "platform/sequentialinput.h"

#include <algorithm>
#include <array>
#include <bit>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

namespace kortiva::pile {

// One listed cell, as compact as the check keeps it: 16 bytes.
struct CellEntry {
    static constexpr int kKindBits = 2;
    static constexpr int kColumnBits = 24;
    static constexpr std::uint64_t kColumnMask = (std::uint64_t{1} << kColumnBits) - 1;

    std::uint32_t key;   // the row, then the column, so that keys sort row by row
    std::uint16_t kinds; // two bits a slot, an EdgeKind each
    // Where its record begins: the line in the upper 40 bits, the column below. A column past
    // 2^24 (a record beyond the 16 millionth character of its line) is kept as 2^24 - 1.
    std::uint64_t where;
};

// Buffers in huge pages where they gain (see platform::AllocateHugePages): a fault on a fresh page
// costs more than sorting the cells on it.
template <class T> struct HugePageAllocator {
    using value_type = T;
    HugePageAllocator() = default;
    template <class U> HugePageAllocator(const HugePageAllocator<U>&) noexcept {}
    T* allocate(std::size_t count);
    void deallocate(T* buffer, std::size_t count) noexcept;
    // Leaves a new element unwritten: a buffer is sized before its cells are written, and
    // writing it twice would touch each page before it is needed.
    template <class U> void construct(U* element) noexcept {
        ::new (static_cast<void*>(element)) U;
    }
    bool operator==(const HugePageAllocator&) const = default;
};

using CellBuffer = std::vector<CellEntry, HugePageAllocator<CellEntry>>;

struct FitCounts {
    std::int64_t fitting = 0;
    std::int64_t mismatched = 0;
    std::int64_t open = 0;
};

class TileSet;

// Hands the cells of the first part of a file to the set of the part after it, once they are
// all in, so that a tile listed in both parts is told against its first listing.
class EarlierCells {
public:
    // `cells` no longer changes until the later set is done with it.
    void Publish(const TileSet& cells);
    // The later set's work will not be used.
    void Abandon();
    // Waits until the cells are published (returns them) or abandoned (returns none).
    const TileSet* Wait();

private:
    std::mutex mMutex;
    std::condition_variable mChanged;
    const TileSet* mCells = nullptr;
    bool mAbandoned = false;
};

// The tiles of one file, kept as one entry for each distinct cell however often the file lists
// it, so that memory follows the number of cells and never the length of the file. Tiles are
// gathered unsorted and sorted a batch at a time into the cells, reporting a cell listed again
// as the batch goes in; a batch is as large as the cells so far, so that each tile is merged
// only a few times.
class TileSet {
public:
    // With `earlier`, a set for the part of a file after the part of that one. It tells each tile
    // listed again against its first listing, which may be in the earlier part: it holds the
    // repeats it finds and tells them a group at a time, waiting for the earlier cells if need
    // be, so that they come out at the same places on any machine.
    explicit TileSet(Report& report, EarlierCells* earlier = nullptr);

    void Add(std::int16_t column, std::int16_t row,
             const std::array<Module1::EdgeKind, Module1::kSlotCount>& kinds,
             const platform::Position& where);

    // Sorts the tiles gathered since the last batch into the cells now, and tells the repeats.
    void Flush();

    // Walks each row beside the next one and reports, at the tile listed later, two cells that
    // overlap and each shared edge that does not fit. Afterwards the set is empty.
    FitCounts Finish();

    // Two sets, the tiles of `later` listed after those of `earlier`, are finished in two parts
    // at once, each by one of them into its own report: the keys before the row of the earlier
    // set's middle cell, and those from it on. Both must be flushed.
    std::uint32_t MiddleRowKey() const;
    // Finishes the cells of both sets with keys from `from` up to `to`: reports each cell of
    // `later` listed in `earlier` already, then walks them as Finish does. Neither set may
    // change meanwhile; this set's cells are left as they are.
    FitCounts FinishPart(const TileSet& earlier, const TileSet& later, std::uint32_t from,
                         std::uint64_t to);

private:
    // The key sorts in two passes, by the column and then by the row.
    static constexpr int kDigitBits = 16;
    static constexpr std::uint32_t kDigitMask = (1u << kDigitBits) - 1;
    static constexpr int kDigitCount = 2;
    using DigitCounts = std::vector<std::uint32_t, HugePageAllocator<std::uint32_t>>;

    static CellEntry* SortByKey(CellEntry* tiles, CellEntry* spare, std::size_t count,
                                DigitCounts& counts);
    void StartBatch();
    void Merge();
    // Walks the cells from `begin` to `end`, looking up their neighbours as far as `lookupEnd`,
    // where an end mark stands.
    FitCounts Walk(const CellEntry* begin, const CellEntry* end, const CellEntry* lookupEnd);
    void Duplicate(const CellEntry& first, const CellEntry& again);
    void TellDuplicate(const CellEntry& first, const CellEntry& again);
    void TellHeldDuplicates();
    const CellEntry* Find(std::uint32_t key) const;
    void Mismatch(const CellEntry& upper, int upperSlot, const CellEntry& lower, int lowerSlot);
    void Overlap(const CellEntry& one, const CellEntry& other, bool sameRow);

    Report& mReport;
    CellBuffer mCells; // distinct and sorted
    // The batch from its start, and room past mBatchEnd to sort it in; the merged cells are
    // written from the start. It and mCells take turns, so that both are reused.
    CellBuffer mRoom;
    CellEntry* mNext = nullptr;
    CellEntry* mBatchEnd = nullptr;
    // How many tiles of the batch have each column, then each row, counted as they come so that
    // the sort need not read the batch for them.
    DigitCounts mDigitCounts;
    EarlierCells* mEarlier = nullptr;
    // Repeats found and not yet told: each tile listed again, after the first listing found here.
    std::vector<std::pair<CellEntry, CellEntry>> mHeldDuplicates;
};

inline void TileSet::Add(std::int16_t column, std::int16_t row,
                         const std::array<Module1::EdgeKind, Module1::kSlotCount>& kinds,
                         const platform::Position& where) {
    const auto offset = [](std::int16_t value) {
        return static_cast<std::uint32_t>(static_cast<std::uint16_t>(value) ^ 0x8000u);
    };
    const std::uint32_t key = offset(row) << 16 | offset(column);
    // The kinds are bytes of 0 to 3: pairs of them folded into nibbles at bits 0, 16 and 32, and
    // those gathered by one multiplication, whose partial products do not overlap.
    static_assert(sizeof(Module1::EdgeKind) == 1 && Module1::kSlotCount == 6 &&
                  std::endian::native == std::endian::little);
    std::uint64_t bytes = 0;
    std::memcpy(&bytes, kinds.data(), Module1::kSlotCount);
    const std::uint64_t nibbles = (bytes | bytes >> 6) & 0x0000'000F'000F'000Fu;
    const auto packedKinds = static_cast<std::uint16_t>((nibbles * 0x0100'1001u) >> 24 & 0xFFFu);
    const std::uint64_t packedWhere =
        static_cast<std::uint64_t>(where.line) << CellEntry::kColumnBits |
        std::min(static_cast<std::uint64_t>(where.column), CellEntry::kColumnMask);
    *mNext = {key, packedKinds, packedWhere};
    std::uint32_t* const counts = mDigitCounts.data();
    ++counts[key & kDigitMask];
    ++counts[(kDigitMask + 1) + (key >> kDigitBits)];
    if (++mNext == mBatchEnd) {
        Merge();
        StartBatch();
    }
}

} // namespace kortiva::pile
