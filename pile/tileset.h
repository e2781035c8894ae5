#pragma once

#include "grid/grid.h"
#include "pile/pilereading.h"
#include "pile/report.h"
#include "reader/fieldreader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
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

// Buffers in huge pages where they gain (see memory::AllocateHugePages): a fault on a fresh page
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

// The tiles of one file, kept as one entry for each distinct cell however often the file lists
// it, so that memory follows the number of cells and never the length of the file. Tiles are
// gathered unsorted and sorted a batch at a time into the cells, reporting a cell listed again
// as the batch goes in; a batch is as large as the cells so far, so that each tile is merged
// only a few times.
class TileSet {
public:
    explicit TileSet(Report& report);

    void Add(const Tile& tile);

    // Walks each row beside the next one and reports, at the tile listed later, two cells that
    // overlap and each shared edge that does not fit. Afterwards the set is empty.
    FitCounts Finish();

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
    // Walks the cells from `begin` to `end`, where an end mark stands.
    FitCounts Walk(const CellEntry* begin, const CellEntry* end);
    void Duplicate(const CellEntry& first, const CellEntry& again);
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
};

inline void TileSet::Add(const Tile& tile) {
    const auto offset = [](std::int16_t value) {
        return static_cast<std::uint32_t>(static_cast<std::uint16_t>(value) ^ 0x8000u);
    };
    const std::uint32_t key = offset(tile.row) << 16 | offset(tile.column);
    // The kinds are bytes of 0 to 3: pairs of them folded into nibbles at bits 0, 16 and 32, and
    // those gathered by one multiplication, whose partial products do not overlap.
    static_assert(sizeof(grid::EdgeKind) == 1 && grid::kSlotCount == 6 &&
                  std::endian::native == std::endian::little);
    std::uint64_t bytes = 0;
    std::memcpy(&bytes, tile.kinds.data(), grid::kSlotCount);
    const std::uint64_t nibbles = (bytes | bytes >> 6) & 0x0000'000F'000F'000Fu;
    const auto packedKinds = static_cast<std::uint16_t>((nibbles * 0x0100'1001u) >> 24 & 0xFFFu);
    const std::uint64_t packedWhere =
        static_cast<std::uint64_t>(tile.start.line) << CellEntry::kColumnBits |
        std::min(static_cast<std::uint64_t>(tile.start.column), CellEntry::kColumnMask);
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
