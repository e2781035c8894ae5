#pragma once

#include "cli/report.h"
#include "drawing/edgeglyphs.h"
#include "platform/sequentialinput.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kortiva::pile {

// One listed cell, as compact as the check keeps it: 16 bytes.
struct CellEntry {
    std::uint32_t key;   // the row, then the column, so that keys sort row by row
    std::uint16_t kinds; // two bits a slot, an EdgeKind each
    // Where its record begins: the line in the upper 40 bits, the column below. A column past
    // 2^24 (a record beyond the 16 millionth character of its line) is kept as 2^24 - 1.
    std::uint64_t where;
};

// Buffers of 2 MiB and more in transparent huge pages, where the system allows it: touching a
// fresh 4 KiB page costs more than sorting the cells on it.
template <class T> struct HugePageAllocator {
    using value_type = T;
    HugePageAllocator() = default;
    template <class U> HugePageAllocator(const HugePageAllocator<U>&) noexcept {}
    T* allocate(std::size_t count);
    void deallocate(T* buffer, std::size_t count) noexcept;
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

    void Add(std::int16_t column, std::int16_t row,
             const std::array<Module1::EdgeKind, Module1::kSlotCount>& kinds,
             const platform::Position& where);

    // Walks each row beside the next one and reports, at the tile listed later, two cells that
    // overlap and each shared edge that does not fit. Afterwards the set is empty.
    FitCounts Finish();

private:
    void Merge();
    void Duplicate(const CellEntry& first, const CellEntry& again);
    void Share(const CellEntry& upper, int upperSlot, const CellEntry& lower, int lowerSlot,
               FitCounts& counts);
    void Overlap(const CellEntry& one, const CellEntry& other, bool sameRow);

    Report& mReport;
    CellBuffer mCells; // distinct and sorted
    CellBuffer mBatch;
    CellBuffer mScratch;
};

} // namespace kortiva::pile
