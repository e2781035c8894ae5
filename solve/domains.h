#pragma once

#include "solve/choice.h"
#include "solve/model.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace kortiva::solve {

// What each empty cell can still hold, kept arc consistent: every pattern of a cell is of a kind
// with tiles left, and meets some pattern of each empty neighbour across their shared edge. The
// model's own demands see only the placed neighbours; these sets also see two empty cells that
// can no longer fit each other, and the cells beyond them, which spares the search most of its
// dead ends on large boards. Placing a tile narrows the sets, and Restore undoes it, level by
// level. Beside them, a matching of the tiles left to the empty cells shows where the sets leave
// some tile or cell without a partner.
class Domains {
public:
    explicit Domains(const Model& model);

    // The sets of the model as it stands, narrowed until consistent. False when some empty cell
    // can hold nothing.
    bool Reset();
    // Narrows the sets for the tile that the model has just placed there, keeping what it
    // changes for Restore. False at a dead end; Restore undoes either.
    bool Place(int cell, Pattern pattern);
    void Restore() noexcept;
    // Whether the tiles left can go to the empty cells, each cell to a tile that its set holds:
    // a matching of cells to tiles, mended from the one found last. Two cells that only one tile
    // can fill are a dead end that the sets, each looked at alone, do not show.
    bool Matched();

    // As the model's FewestOptions, FewestPlaces, Options and Places, from the narrowed sets;
    // the cells are taken in board order, the first of equals chosen.
    CellChoice FewestOptions() const noexcept;
    Model::KindChoice FewestPlaces(int cap) const;
    void Options(int cell, std::vector<Model::Placement>& out) const;
    void Places(int kind, std::vector<Model::Placement>& out) const;

private:
    std::uint64_t* Set(int cell) noexcept {
        return mSets.data() + static_cast<std::size_t>(cell) * mWords;
    }
    const std::uint64_t* Set(int cell) const noexcept {
        return mSets.data() + static_cast<std::size_t>(cell) * mWords;
    }
    bool Empty(int cell) const noexcept { return mModel.Placed(cell) == 0; }
    // The kind's patterns, as a set.
    const std::uint64_t* OfKind(int kind) const noexcept {
        return mModel.mOfKind.data() + static_cast<std::size_t>(kind) * mWords;
    }
    // The patterns with the edge kind at the slot: those that meet the model's demand of that
    // slot alone.
    const std::uint64_t* With(int slot, int edge) const noexcept {
        return mModel.mFitting.data() +
               (static_cast<std::size_t>(edge) << (grid::EdgeKinds::kBitsPerSlot * slot)) * mWords;
    }
    // The patterns that meet, at the slot, one of a set of edge kinds across (bits 1 to 3).
    const std::uint64_t* Meeting(int slot, int edges) const noexcept {
        return mMeeting.data() + static_cast<std::size_t>(slot * kEdgeSets + edges) * mWords;
    }
    // Keeps in the cell's set only the patterns in `mask` (or, with `outside`, not in it), and
    // queues the cell when that changed it. False when nothing is left.
    bool Narrow(int cell, const std::uint64_t* mask, bool outside);
    // Narrows the neighbours of each queued cell to meet it, until nothing changes.
    bool Propagate();
    bool Fail() noexcept;
    // Puts the cell's set on the trail, once a level, before it changes.
    void Keep(int cell);
    // One of the kind's patterns that the cell's set holds, or -1.
    int PatternOfKind(int cell, int kind) const noexcept;
    // Matches the cell to a tile, moving other cells to other tiles where need be.
    bool Augment(int cell);

    static constexpr int kEdgeSets = 16;
    static constexpr std::size_t kMostWords = (Model::kMaxOptions + 63) / 64;

    const Model& mModel;
    const std::size_t mWords;
    std::vector<std::uint64_t> mMeeting; // per slot and set of edge kinds across
    std::vector<int> mKindAt;            // per pattern, its kind
    // Per kind, the words of a set that hold its patterns: six at most, of a dozen on side 8.
    std::vector<std::vector<std::size_t>> mKindWords;
    std::vector<std::uint64_t> mSets; // per cell; none on a placed cell
    // Per cell and slot, the edge kinds that its set showed there when the neighbour across was
    // last narrowed to meet them: a neighbour needs narrowing again only when they change.
    std::vector<std::uint8_t> mShown;
    // What Restore puts back: for each level, where its entries begin; for each set changed
    // on a level, the cell and its patterns before; for each shown set, where and what it was.
    std::vector<std::pair<std::size_t, std::size_t>> mLevels;
    std::vector<std::uint64_t> mTrail;
    std::vector<std::pair<std::size_t, std::uint8_t>> mShownTrail;
    std::vector<std::uint64_t> mKeptAt; // per cell, the level whose trail holds it
    std::uint64_t mLevel = 0;           // a new number for each level entered; 0 before any
    std::vector<int> mQueue;
    std::vector<std::uint8_t> mQueued;
    mutable std::vector<int> mPlaceCounts; // per kind, while FewestPlaces counts
    std::vector<int> mMatch;               // per cell, the pattern of the tile matched to it, or -1
    std::vector<std::vector<int>> mHolders; // per kind, the empty cells matched to its tiles
    std::vector<std::uint64_t> mVisited;    // per kind, the last augmenting search through it
    std::uint64_t mVisit = 0;
    std::vector<int> mCellPatterns; // one pattern of each kind first met on the augmenting search
};

} // namespace kortiva::solve
