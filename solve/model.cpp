#include "solve/model.h"

#include <array>

namespace kortiva::solve {
namespace {

using grid::EdgeKind;
using grid::kSlotCount;

constexpr int kSlotBits = grid::EdgeKinds::kBitsPerSlot;

// What the edge across from one of each kind must be.
constexpr std::array<EdgeKind, grid::kEdgeKinds> kMeets{EdgeKind::None, EdgeKind::Female,
                                                        EdgeKind::Male, EdgeKind::Plain};

// Both bits of each slot that a demand decides.
constexpr unsigned Decided(Pattern demand) noexcept {
    return ((demand | demand >> 1) & 0x555u) * 3u;
}

// For every demand, the patterns of drawn edges that meet it, one list after another.
struct MatchTable {
    std::array<int, kPatterns + 1> begin;
    std::vector<Pattern> patterns;

    MatchTable() {
        std::vector<Pattern> tiles;
        for (int pattern = 0; pattern < kPatterns; ++pattern) {
            if (grid::EdgeKinds::FromBits(static_cast<Pattern>(pattern)).AllDrawn())
                tiles.push_back(static_cast<Pattern>(pattern));
        }
        for (int demand = 0; demand < kPatterns; ++demand) {
            begin[static_cast<std::size_t>(demand)] = static_cast<int>(patterns.size());
            const unsigned decided = Decided(static_cast<Pattern>(demand));
            for (const Pattern tile : tiles) {
                if ((tile & decided) == static_cast<unsigned>(demand))
                    patterns.push_back(tile);
            }
        }
        begin[kPatterns] = static_cast<int>(patterns.size());
    }

    std::span<const Pattern> Of(Pattern demand) const noexcept {
        return {patterns.data() + begin[demand],
                static_cast<std::size_t>(begin[demand + 1u] - begin[demand])};
    }
};

const MatchTable& Matches() {
    static const MatchTable table;
    return table;
}

constexpr Pattern SlotMask(int slot) noexcept {
    return static_cast<Pattern>(3u << (kSlotBits * slot));
}

} // namespace

Model::Model(const Board& board, const Kinds& kinds, BorderRule border)
    : mBoard(board), mKinds(kinds), mLeft(kinds.Tiles()),
      mDemands(static_cast<std::size_t>(board.Size())),
      mPlaced(static_cast<std::size_t>(board.Size())),
      mDecided(static_cast<std::size_t>(board.Size())),
      mConstrainedAt(static_cast<std::size_t>(board.Size()), -1) {
    Matches();
    for (int cell = 0; cell < board.Size(); ++cell) {
        if (border != BorderRule::Plain)
            break;
        grid::EdgeKinds demand;
        for (int slot = 0; slot < kSlotCount; ++slot) {
            if (board.Neighbours(cell)[static_cast<std::size_t>(slot)] == kNoCell) {
                demand.Set(slot, EdgeKind::Plain);
                ++mDecided[static_cast<std::size_t>(cell)];
            }
        }
        mDemands[static_cast<std::size_t>(cell)] = demand.Bits();
        if (mDecided[static_cast<std::size_t>(cell)] > 0)
            Constrain(cell);
    }
}

int Model::FirstEmpty(int from) const noexcept {
    while (from < Size() && mPlaced[static_cast<std::size_t>(from)] != 0)
        ++from;
    return from;
}

int Model::Options(int cell, Pattern* out) const noexcept {
    int count = 0;
    for (const Pattern pattern : Matches().Of(mDemands[static_cast<std::size_t>(cell)])) {
        out[count] = pattern;
        count += Left(pattern) > 0;
    }
    return count;
}

int Model::OptionCount(int cell, int cap) const noexcept {
    int count = 0;
    for (const Pattern pattern : Matches().Of(mDemands[static_cast<std::size_t>(cell)])) {
        count += Left(pattern) > 0;
        if (count >= cap)
            break;
    }
    return count;
}

bool Model::Holds(int cell, Pattern pattern) const noexcept {
    const Pattern demand = mDemands[static_cast<std::size_t>(cell)];
    return (pattern & Decided(demand)) == demand && Left(pattern) > 0;
}

void Model::Constrain(int cell) noexcept {
    mConstrainedAt[static_cast<std::size_t>(cell)] = static_cast<int>(mConstrained.size());
    mConstrained.push_back(cell);
}

void Model::Release(int cell) noexcept {
    const int at = mConstrainedAt[static_cast<std::size_t>(cell)];
    const int last = mConstrained.back();
    mConstrained[static_cast<std::size_t>(at)] = last;
    mConstrainedAt[static_cast<std::size_t>(last)] = at;
    mConstrained.pop_back();
    mConstrainedAt[static_cast<std::size_t>(cell)] = -1;
}

void Model::Place(int cell, Pattern pattern) noexcept {
    const auto at = static_cast<std::size_t>(cell);
    mPlaced[at] = pattern;
    ++mPlacedCount;
    --mLeft[static_cast<std::size_t>(mKinds.KindOf(pattern))];
    if (mConstrainedAt[at] >= 0)
        Release(cell);
    // Every neighbour keeps the demand, also one that is filled already, so that cells can be
    // taken out in any order.
    const grid::EdgeKinds kinds = grid::EdgeKinds::FromBits(pattern);
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const int neighbour = mBoard.Neighbours(cell)[static_cast<std::size_t>(slot)];
        if (neighbour == kNoCell)
            continue;
        const auto across = static_cast<std::size_t>(neighbour);
        const auto meets = static_cast<unsigned>(kMeets[static_cast<std::size_t>(kinds[slot])]);
        mDemands[across] =
            static_cast<Pattern>(mDemands[across] | meets << (kSlotBits * grid::FacingSlot(slot)));
        if (mDecided[across]++ == 0 && mPlaced[across] == 0)
            Constrain(neighbour);
    }
}

void Model::TakeOut(int cell) noexcept {
    const auto at = static_cast<std::size_t>(cell);
    const Pattern pattern = mPlaced[at];
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const int neighbour = mBoard.Neighbours(cell)[static_cast<std::size_t>(slot)];
        if (neighbour == kNoCell)
            continue;
        const auto across = static_cast<std::size_t>(neighbour);
        mDemands[across] =
            static_cast<Pattern>(mDemands[across] & ~SlotMask(grid::FacingSlot(slot)));
        if (--mDecided[across] == 0 && mPlaced[across] == 0)
            Release(neighbour);
    }
    ++mLeft[static_cast<std::size_t>(mKinds.KindOf(pattern))];
    mPlaced[at] = 0;
    --mPlacedCount;
    if (mDecided[at] > 0)
        Constrain(cell);
}

} // namespace kortiva::solve
