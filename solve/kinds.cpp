/*
 * Sorts a bag of tiles into kinds that turning cannot tell apart, by reducing each tile to the
 * least of its turns and counting equal ones. A table over all patterns then answers KindOf by a
 * single lookup.
 */
#include "solve/kinds.h"

#include <algorithm>

namespace kortiva::solve {

Pattern Upright(Pattern pattern) noexcept {
    const grid::EdgeKinds kinds = grid::EdgeKinds::FromBits(pattern);
    Pattern least = pattern;
    for (int steps = 1; steps < grid::kSlotCount; ++steps)
        least = std::min(least, kinds.Turned(steps).Bits());
    return least;
}

std::vector<grid::EdgeKinds> TilesOf(std::span<const Pattern> patterns) {
    std::vector<grid::EdgeKinds> tiles;
    tiles.reserve(patterns.size());
    for (const Pattern pattern : patterns)
        tiles.push_back(grid::EdgeKinds::FromBits(pattern));
    return tiles;
}

Kinds::Kinds(const std::vector<grid::EdgeKinds>& tiles) {
    std::vector<Pattern> upright;
    upright.reserve(tiles.size());
    for (const grid::EdgeKinds tile : tiles)
        upright.push_back(solve::Upright(tile.Bits()));
    // Sorting brings equal tiles together, so a new kind starts wherever the value changes: 5, 5,
    // 9 gives the kinds 5 and 9 with counts 2 and 1.
    std::sort(upright.begin(), upright.end());
    for (std::size_t at = 0; at < upright.size(); ++at) {
        if (at == 0 || upright[at] != upright[at - 1]) {
            mUpright.push_back(upright[at]);
            mTiles.push_back(0);
        }
        ++mTiles.back();
    }
    mTiles.push_back(0);
    // Patterns that the loop below does not reach keep Count(), whose entry in mTiles is the 0
    // just added.
    mKindOf.assign(kPatterns, static_cast<std::int16_t>(Count()));
    for (int kind = 0; kind < Count(); ++kind) {
        const grid::EdgeKinds kinds = grid::EdgeKinds::FromBits(Upright(kind));
        for (int steps = 0; steps < grid::kSlotCount; ++steps)
            mKindOf[kinds.Turned(steps).Bits()] = static_cast<std::int16_t>(kind);
    }
}

} // namespace kortiva::solve
