/*
 * Holds each cell's possible patterns as a bit set and narrows neighbouring sets against each
 * other through a work queue until they agree. Reset builds the sets from the model and must come
 * first. After it, each Place opens a level, and each Restore closes the newest one by unwinding
 * two trails, one of sets and one of shown edge kinds. The choice methods read the narrowed sets,
 * while Matched searches them for an assignment of tiles to cells and carries its result from call
 * to call. The model is read live, so it must already hold a tile when Place is called for it.
 */
#include "solve/domains.h"

#include <algorithm>
#include <bit>
#include <limits>

namespace kortiva::solve {
namespace {

constexpr int kAllEdges = 0b1110; // tab, notch and plain, by grid::EdgeKind

// Calls visit(index) for each pattern in the set.
template <class Visit> void EachIndex(const std::uint64_t* set, std::size_t words, Visit&& visit) {
    for (std::size_t word = 0; word < words; ++word) {
        // Clearing the lowest set bit each round visits the patterns in ascending order and costs
        // one step per pattern held. Bit 3 of word 1 gives index 67.
        for (std::uint64_t bits = set[word]; bits != 0; bits &= bits - 1)
            visit(word * 64 + static_cast<std::size_t>(std::countr_zero(bits)));
    }
}

} // namespace

Domains::Domains(const Model& model)
    : mModel(model), mWords(model.mWords),
      mMeeting(static_cast<std::size_t>(grid::kSlotCount * kEdgeSets) * mWords),
      mSets(static_cast<std::size_t>(model.Size()) * mWords),
      mShown(static_cast<std::size_t>(model.Size() * grid::kSlotCount)),
      mKeptAt(static_cast<std::size_t>(model.Size())),
      mQueued(static_cast<std::size_t>(model.Size())),
      mPlaceCounts(static_cast<std::size_t>(model.TheKinds().Count())) {
    mKindWords.resize(static_cast<std::size_t>(model.TheKinds().Count()));
    for (const Pattern pattern : model.mPatterns) {
        const int kind = model.TheKinds().KindOf(pattern);
        std::vector<std::size_t>& words = mKindWords[static_cast<std::size_t>(kind)];
        // The size of mKindAt before the push is the index of this pattern. As indices only grow,
        // comparing with the last word noted is enough to list each word once: patterns 70 and 90
        // of one kind both fall in word 1 and give one entry.
        const std::size_t word = mKindAt.size() / 64;
        if (words.empty() || words.back() != word)
            words.push_back(word);
        mKindAt.push_back(kind);
    }
    mMatch.assign(static_cast<std::size_t>(model.Size()), -1);
    mHolders.resize(static_cast<std::size_t>(model.TheKinds().Count()));
    mVisited.assign(mHolders.size(), 0);
    for (int slot = 0; slot < grid::kSlotCount; ++slot) {
        for (int edges = 0; edges < kEdgeSets; ++edges) {
            // The union over all the edge kinds in the set is worked out here once, so that Narrow
            // later needs a single AND per word. Edge set 0b0110 gathers what fits kind 1 or kind
            // 2, and a set without bits 1 to 3 leaves the entry empty.
            std::uint64_t* meeting =
                mMeeting.data() + static_cast<std::size_t>(slot * kEdgeSets + edges) * mWords;
            for (int edge = 1; edge < 4; ++edge) {
                for (int across = 1; across < 4; ++across) {
                    if ((edges >> edge & 1) == 0 ||
                        !grid::Fits(static_cast<grid::EdgeKind>(edge),
                                    static_cast<grid::EdgeKind>(across)))
                        continue;
                    const std::uint64_t* with = With(slot, across);
                    for (std::size_t word = 0; word < mWords; ++word)
                        meeting[word] |= with[word];
                }
            }
        }
    }
}

bool Domains::Reset() {
    // Nothing before the first level is ever restored.
    mLevels.clear();
    mTrail.clear();
    mShownTrail.clear();
    mLevel = 0;
    // With the level at 0 as well, Keep finds each cell already kept and writes nothing to the
    // trail while the first sets are narrowed.
    std::fill(mKeptAt.begin(), mKeptAt.end(), 0);
    mQueue.clear();
    // Each cell starts as if it showed all three edge kinds, so the first pass narrows a neighbour
    // only where a kind is missing.
    std::fill(mShown.begin(), mShown.end(), kAllEdges);
    for (int cell = 0; cell < mModel.Size(); ++cell) {
        std::uint64_t* set = Set(cell);
        if (!Empty(cell)) {
            // A placed cell holds no pattern. Options, Places and the search for a used-up kind in
            // Place then pass over it without asking whether it is placed.
            std::fill_n(set, mWords, 0);
            continue;
        }
        std::uint64_t any = 0;
        const std::uint64_t* fitting = mModel.Fitting(cell);
        for (std::size_t word = 0; word < mWords; ++word) {
            set[word] = fitting[word] & mModel.mAvailable[word] & mModel.Unbarred(cell, word);
            any |= set[word];
        }
        if (any == 0)
            return false;
        // All empty cells are queued, not just those beside tiles, because the model's demands
        // alone can already leave one without some edge kind.
        mQueue.push_back(cell);
        mQueued[static_cast<std::size_t>(cell)] = 1;
    }
    return Propagate();
}

void Domains::Keep(int cell) {
    std::uint64_t& keptAt = mKeptAt[static_cast<std::size_t>(cell)];
    // The first copy made on a level is the state to return to. A second one would store a set
    // that is already narrowed.
    if (keptAt == mLevel)
        return;
    keptAt = mLevel;
    // An entry is the cell followed by its mWords words, 13 values where a set has 12 words.
    // Restore relies on this layout, as it reads entries from the back.
    mTrail.push_back(static_cast<std::uint64_t>(cell));
    mTrail.insert(mTrail.end(), Set(cell), Set(cell) + mWords);
}

bool Domains::Narrow(int cell, const std::uint64_t* mask, bool outside) {
    std::uint64_t* set = Set(cell);
    // The result is built aside first, so a mask that removes nothing costs neither a trail entry
    // nor a place in the queue. From set 0b1101, mask 0b0101 keeps 0b0101, or 0b1000 with outside.
    std::uint64_t kept[kMostWords];
    std::uint64_t changed = 0;
    std::uint64_t any = 0;
    for (std::size_t word = 0; word < mWords; ++word) {
        kept[word] = set[word] & (outside ? ~mask[word] : mask[word]);
        changed |= kept[word] ^ set[word];
        any |= kept[word];
    }
    if (changed == 0)
        return true;
    // The old set must reach the trail before the copy overwrites it.
    Keep(cell);
    std::copy(kept, kept + mWords, set);
    if (!mQueued[static_cast<std::size_t>(cell)]) {
        mQueued[static_cast<std::size_t>(cell)] = 1;
        mQueue.push_back(cell);
    }
    return any != 0;
}

bool Domains::Place(int cell, Pattern pattern) {
    // Both trail sizes are noted before anything is added, so that Restore cuts back to exactly
    // this point, even when the placement fails halfway.
    mLevels.emplace_back(mTrail.size(), mShownTrail.size());
    // Level numbers are not reused after Restore. A cell kept on an undone level would otherwise
    // look kept on the new one, and its set would be lost.
    ++mLevel;
    mQueue.clear();
    Keep(cell);
    std::fill_n(Set(cell), mWords, 0);
    const int kind = mModel.TheKinds().KindOf(pattern);
    // The model has already counted this tile out, so 0 means that it was the last of its kind and
    // the other cells must give the kind up.
    if (mModel.TilesLeft(kind) == 0) {
        const std::uint64_t* ofKind = OfKind(kind);
        // Placed cells hold no pattern, so only the empty cells with one of the kind's change.
        const std::vector<std::size_t>& words = mKindWords[static_cast<std::size_t>(kind)];
        for (int other = 0; other < mModel.Size(); ++other) {
            const std::uint64_t* set = Set(other);
            std::uint64_t holds = 0;
            for (const std::size_t word : words)
                holds |= set[word] & ofKind[word];
            if (holds != 0 && !Narrow(other, ofKind, true))
                return Fail();
        }
    }
    const grid::EdgeKinds edges = grid::EdgeKinds::FromBits(pattern);
    const auto& neighbours = mModel.mBoard.Neighbours(cell);
    for (int slot = 0; slot < grid::kSlotCount; ++slot) {
        const int neighbour = neighbours[static_cast<std::size_t>(slot)];
        if (neighbour == kNoCell || !Empty(neighbour))
            continue;
        const int edge = static_cast<int>(edges[slot]);
        // The placed cell shows one edge kind at each slot, so kind 2 becomes the set 0b0100. The
        // neighbours are narrowed here directly and the cell itself is not queued, which leaves
        // its mShown entries in step with the set that Restore brings back.
        if (!Narrow(neighbour, Meeting(grid::FacingSlot(slot), 1 << edge), false))
            return Fail();
    }
    return Propagate();
}

bool Domains::Fail() noexcept {
    // A flag left set would keep Narrow from ever queueing that cell again, as it takes a flagged
    // cell to be waiting already.
    for (const int cell : mQueue)
        mQueued[static_cast<std::size_t>(cell)] = 0;
    mQueue.clear();
    return false;
}

// Ends because sets only lose patterns here. A cell goes back in the queue when its own set
// shrinks, so the order in which cells are taken affects the work and not the final sets.
bool Domains::Propagate() {
    const Pattern* placed = mModel.mPlaced.data();
    while (!mQueue.empty()) {
        const int cell = mQueue.back();
        mQueue.pop_back();
        mQueued[static_cast<std::size_t>(cell)] = 0;
        const std::uint64_t* set = Set(cell);
        const auto& neighbours = mModel.mBoard.Neighbours(cell);
        for (int slot = 0; slot < grid::kSlotCount; ++slot) {
            const int neighbour = neighbours[static_cast<std::size_t>(slot)];
            if (neighbour == kNoCell || placed[neighbour] != 0)
                continue;
            int shown = 0;
            for (int edge = 1; edge < 4; ++edge) {
                const std::uint64_t* with = With(slot, edge);
                std::uint64_t any = 0;
                for (std::size_t word = 0; word < mWords; ++word)
                    any |= set[word] & with[word];
                // Bit n is set when at least one pattern of the cell has edge kind n at this slot.
                // Patterns with kinds 1 and 3 there give 0b1010.
                shown |= (any != 0) << edge;
            }
            const auto at = static_cast<std::size_t>(cell * grid::kSlotCount + slot);
            if (shown == mShown[at])
                continue;
            // Unlike sets, shown kinds are logged at each change, possibly several times on one
            // level.
            mShownTrail.emplace_back(at, mShown[at]);
            mShown[at] = static_cast<std::uint8_t>(shown);
            if (!Narrow(neighbour, Meeting(grid::FacingSlot(slot), shown), false))
                return Fail();
        }
    }
    return true;
}

// Needs an open level, so it is called once for each Place, failed ones included.
void Domains::Restore() noexcept {
    const auto [trail, shownTrail] = mLevels.back();
    mLevels.pop_back();
    while (mTrail.size() > trail) {
        // With 12 words a set and 26 values on the trail, the last entry starts at 13: the cell
        // stands there and its words at 14 to 25.
        const std::size_t at = mTrail.size() - 1 - mWords;
        const auto cell = static_cast<int>(mTrail[at]);
        std::copy(mTrail.begin() + static_cast<std::ptrdiff_t>(at + 1), mTrail.end(), Set(cell));
        mTrail.resize(at);
    }
    // Going backwards matters here. A slot that went from 14 to 10 and then to 2 on this level
    // returns to 10 first and ends at 14.
    while (mShownTrail.size() > shownTrail) {
        mShown[mShownTrail.back().first] = mShownTrail.back().second;
        mShownTrail.pop_back();
    }
}

// The empty cell whose set holds the fewest patterns, the first on the board among equals; with
// the processor's popcnt where it has one, as in the model's FewestOptions. A free function, as
// clang clones no member function for each processor.
[[gnu::target_clones("popcnt", "default")]] CellChoice FewestInSets(const std::uint64_t* sets,
                                                                    std::size_t words,
                                                                    const Pattern* placed,
                                                                    int cells) noexcept {
    // When no cell is empty, this comes back unchanged, with kNoCell and the largest int.
    CellChoice best{kNoCell, std::numeric_limits<int>::max()};
    for (int cell = 0; cell < cells; ++cell) {
        if (placed[cell] != 0)
            continue;
        const std::uint64_t* set = sets + static_cast<std::size_t>(cell) * words;
        int count = 0;
        for (std::size_t word = 0; word < words; ++word)
            count += std::popcount(set[word]);
        if (count < best.options)
            best = {cell, count};
    }
    return best;
}

CellChoice Domains::FewestOptions() const noexcept {
    return FewestInSets(mSets.data(), mWords, mModel.mPlaced.data(), mModel.Size());
}

Model::KindChoice Domains::FewestPlaces(int cap) const {
    // Starting from the cap means that a kind is returned only with fewer places than that.
    // Otherwise the kind stays -1.
    Model::KindChoice best{-1, cap};
    // As in the model: an empty cell that no demand constrains could take a lone tile anywhere.
    if (std::ssize(mModel.Constrained()) != mModel.Size() - mModel.PlacedCount())
        return best;
    std::fill(mPlaceCounts.begin(), mPlaceCounts.end(), 0);
    // Places are pairs of cell and pattern, so a kind that fits one cell in two turns counts twice
    // there, just as Places lists it.
    for (const int cell : mModel.Constrained())
        EachIndex(Set(cell), mWords, [&](std::size_t index) { ++mPlaceCounts[mKindAt[index]]; });
    for (int kind = 0; kind < mModel.TheKinds().Count(); ++kind) {
        const int places = mPlaceCounts[static_cast<std::size_t>(kind)];
        // A count of 0 also wins when the cap is above 0, which shows a last tile with nowhere to
        // go.
        if (mModel.TilesLeft(kind) == 1 && places < best.places)
            best = {kind, places};
    }
    return best;
}

// Adds to what the list already holds, in ascending order of pattern index.
void Domains::Options(int cell, std::vector<Model::Placement>& out) const {
    EachIndex(Set(cell), mWords, [&](std::size_t index) {
        out.push_back({cell, mModel.mPatterns[index]});
    });
}

void Domains::Places(int kind, std::vector<Model::Placement>& out) const {
    const std::uint64_t* ofKind = OfKind(kind);
    for (int cell = 0; cell < mModel.Size(); ++cell) {
        const std::uint64_t* set = Set(cell);
        for (const std::size_t word : mKindWords[static_cast<std::size_t>(kind)]) {
            for (std::uint64_t bits = set[word] & ofKind[word]; bits != 0; bits &= bits - 1)
                out.push_back({cell, mModel.mPatterns[word * 64 + static_cast<std::size_t>(
                                                                      std::countr_zero(bits))]});
        }
    }
}

int Domains::PatternOfKind(int cell, int kind) const noexcept {
    const std::uint64_t* set = Set(cell);
    const std::uint64_t* ofKind = OfKind(kind);
    for (const std::size_t word : mKindWords[static_cast<std::size_t>(kind)]) {
        if (const std::uint64_t bits = set[word] & ofKind[word]; bits != 0)
            return static_cast<int>(word * 64 + static_cast<std::size_t>(std::countr_zero(bits)));
    }
    return -1;
}

// The last matching mostly still holds: a placed tile takes one cell and one tile away, and the
// narrowed sets a few pairs. Only the cells that lost their tile look for another.
bool Domains::Matched() {
    for (std::vector<int>& holders : mHolders)
        holders.clear();
    for (int cell = 0; cell < mModel.Size(); ++cell) {
        int& index = mMatch[static_cast<std::size_t>(cell)];
        // A placed cell keeps its old match, which serves as a first guess if the tile is taken
        // back. Restore need not touch the matching, as each entry is checked again here.
        if (!Empty(cell) || index < 0)
            continue;
        const int kind = mKindAt[static_cast<std::size_t>(index)];
        std::vector<int>& holders = mHolders[static_cast<std::size_t>(kind)];
        // Fewer tiles may be left than cells matched to them. With two left, the first two cells
        // in board order keep theirs and a third must search again.
        if (std::ssize(holders) == mModel.TilesLeft(kind)) {
            index = -1;
            continue;
        }
        // The pattern matched may be gone while another of the kind, turned, is not.
        if (!((Set(cell)[static_cast<std::size_t>(index) / 64] >> (index % 64)) & 1))
            index = PatternOfKind(cell, kind);
        if (index >= 0)
            holders.push_back(cell);
    }
    for (int cell = 0; cell < mModel.Size(); ++cell) {
        if (Empty(cell) && mMatch[static_cast<std::size_t>(cell)] < 0) {
            // A new number makes all kinds unvisited at once, without clearing mVisited.
            ++mVisit;
            mCellPatterns.clear();
            // One cell without an augmenting path settles the answer, since moving other cells
            // later cannot open one for it.
            if (!Augment(cell))
                return false;
        }
    }
    return true;
}

// A failed search leaves mMatch and mHolders as they were, for both change only on the way back
// from a success. Each nested call passes through a kind not visited before, which bounds the
// depth by the number of kinds.
bool Domains::Augment(int cell) {
    const std::uint64_t* set = Set(cell);
    // The kinds that the cell can hold, each by one of its patterns: a free tile ends the search.
    const std::size_t begin = mCellPatterns.size();
    for (std::size_t word = 0; word < mWords; ++word) {
        for (std::uint64_t bits = set[word]; bits != 0; bits &= bits - 1) {
            const std::size_t index = word * 64 + static_cast<std::size_t>(std::countr_zero(bits));
            const int kind = mKindAt[index];
            std::vector<int>& holders = mHolders[static_cast<std::size_t>(kind)];
            if (std::ssize(holders) < mModel.TilesLeft(kind)) {
                mMatch[static_cast<std::size_t>(cell)] = static_cast<int>(index);
                holders.push_back(cell);
                return true;
            }
            // A kind that could not free a tile once in this search cannot do so when reached from
            // another cell, so it is tried once.
            if (mVisited[static_cast<std::size_t>(kind)] != mVisit) {
                mVisited[static_cast<std::size_t>(kind)] = mVisit;
                mCellPatterns.push_back(static_cast<int>(index));
            }
        }
    }
    // Every tile that the cell can take is matched, and can go to no other cell: where one of
    // those cells finds another tile, this cell takes its place.
    const std::size_t end = mCellPatterns.size();
    for (std::size_t at = begin; at < end; ++at) {
        const int index = mCellPatterns[at];
        std::vector<int>& holders = mHolders[static_cast<std::size_t>(mKindAt[index])];
        for (std::size_t holder = 0; holder < holders.size(); ++holder) {
            // If this cell can take only kind 5, held by a cell that could also take a free tile
            // of kind 7, the nested call moves that cell to 7. Its old entry among the holders of
            // kind 5 is then overwritten with this cell, so the count for kind 5 stays the same.
            if (Augment(holders[holder])) {
                mMatch[static_cast<std::size_t>(cell)] = index;
                holders[holder] = cell;
                return true;
            }
        }
    }
    return false;
}

} // namespace kortiva::solve
