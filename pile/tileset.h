#pragma once

#include "grid/grid.h"
#include "memory/hugepages.h"
#include "pile/pilereading.h"
#include "pile/report.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace kortiva::pile {

// One listed cell, as compact as the check keeps it: 16 bytes.
struct CellEntry {
    static constexpr int kColumnBits = 24;
    static constexpr std::uint64_t kColumnMask = (std::uint64_t{1} << kColumnBits) - 1;

    std::uint32_t key;   // grid::CellKey: the row, then the column, so that keys sort row by row
    std::uint16_t kinds; // grid::EdgeKinds::Bits()
    // How many columns the first edge code stands after where the record begins, when the six
    // stand on its line a column each; 0 when they do not.
    std::uint16_t codesOffset;
    // Where its record begins: the line in the upper 40 bits, the column below. A column past
    // 2^24 (a record beyond the 16 millionth character of its line) is kept as 2^24 - 1.
    std::uint64_t where;
};

struct FitCounts {
    std::int64_t fitting = 0;
    std::int64_t mismatched = 0;
    std::int64_t open = 0;
};

// The tiles of one file, kept as one entry for each distinct cell however often the file lists
// it, so that memory follows the number of cells and never the length of the file. A tile whose
// cell comes after all cells so far, as in a file written row by row, goes straight in; the
// others are gathered and merged in a batch at a time, reporting a cell listed again as the batch
// goes in. A batch is as large as the cells so far, so that each tile is merged only a few times.
class TileSet {
public:
    explicit TileSet(Report& report);

    // The tile's cell must be one that the grid places. `codesOffset` as in CellEntry.
    void Add(const Tile& tile, std::uint16_t codesOffset = 0);

    // Walks each row beside the next one and reports, at the tile listed later, two cells that
    // overlap and each shared edge that does not fit. Afterwards the set is empty.
    FitCounts Finish();

private:
    // Room for every cell that the grid can place, and an end mark: pages are backed only once
    // written, so that memory follows the cells listed.
    struct Buffer {
        explicit Buffer(std::size_t capacity);
        memory::HugePages pages;
        CellEntry* entries;
        std::size_t size = 0;
    };

    static CellEntry EntryOf(const Tile& tile, std::uint16_t codesOffset) noexcept;
    void AddOutOfOrder(const CellEntry& entry);
    void Merge();
    FitCounts Walk();
    void Repeat(const CellEntry& first, const CellEntry& again);
    void Mismatch(const CellEntry& upper, int upperSlot, const CellEntry& lower, int lowerSlot);
    void Overlap(const CellEntry& one, const CellEntry& other, bool sameRow);

    Report& mReport;
    Buffer mCells;   // distinct and sorted by key
    Buffer mPending; // listed out of order since the last merge, in the order listed
    Buffer mSpare;   // what sorts and merges write
};

inline CellEntry TileSet::EntryOf(const Tile& tile, std::uint16_t codesOffset) noexcept {
    const std::uint64_t where =
        static_cast<std::uint64_t>(tile.start.line) << CellEntry::kColumnBits |
        std::min(static_cast<std::uint64_t>(tile.start.column), CellEntry::kColumnMask);
    return {grid::CellKey(tile.column, tile.row), tile.kinds.Bits(), codesOffset, where};
}

inline void TileSet::Add(const Tile& tile, std::uint16_t codesOffset) {
    const CellEntry entry = EntryOf(tile, codesOffset);
    if (mPending.size == 0 && (mCells.size == 0 || entry.key > mCells.entries[mCells.size - 1].key))
        [[likely]]
        mCells.entries[mCells.size++] = entry;
    else
        AddOutOfOrder(entry);
}

} // namespace kortiva::pile
