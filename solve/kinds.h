#pragma once

#include "grid/grid.h"

#include <cstdint>
#include <span>
#include <vector>

namespace kortiva::solve {

// The six edge kinds of a tile in place, as grid::EdgeKinds::Bits(): 4096 values, of which the
// 729 with every edge drawn are tiles.
using Pattern = std::uint16_t;
inline constexpr int kPatterns = 1 << (grid::EdgeKinds::kBitsPerSlot * grid::kSlotCount);

// The least of the six turns of a pattern: tiles that turning makes alike share it.
Pattern Upright(Pattern pattern) noexcept;

// The tiles that stand in a filling, a pattern a cell.
std::vector<grid::EdgeKinds> TilesOf(std::span<const Pattern> patterns);

// The bag told apart only as far as turning cannot make tiles alike: its kinds of tiles, how
// many tiles of each it holds, and the kind of every pattern.
class Kinds {
public:
    explicit Kinds(const std::vector<grid::EdgeKinds>& tiles);

    int Count() const noexcept { return static_cast<int>(mUpright.size()); }
    // The kind that a tile turned to `pattern` is, or Count() when the bag holds none.
    int KindOf(Pattern pattern) const noexcept { return mKindOf[pattern]; }
    // How many tiles of each kind the bag holds, with a last entry of 0 for Count().
    const std::vector<int>& Tiles() const noexcept { return mTiles; }
    Pattern Upright(int kind) const noexcept { return mUpright[static_cast<std::size_t>(kind)]; }

private:
    std::vector<Pattern> mUpright;
    std::vector<int> mTiles;
    std::vector<std::int16_t> mKindOf;
};

} // namespace kortiva::solve
