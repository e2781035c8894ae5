/*
 * Keeps a partly filled board in a form that a search can change and question quickly. The
 * constructor lists the bag's patterns in all turns and builds bit sets over that list, by kind
 * and by demand. Place and TakeOut then keep the demands, the tiles left, the available patterns
 * and the list of constrained cells in step, and the queries intersect those sets instead of
 * comparing edges. FewestPlaces is const but writes to mutable scratch space and a cache, so
 * threads must not call it on one model at the same time.
 */
#include "solve/model.h"

#include <algorithm>
#include <array>
#include <bit>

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
    // Folds the two bits of each slot onto the lower one, then spreads that over both. Demand
    // 0x006, with 2 in slot 0 and 1 in slot 1, folds to 0x005 and gives 0x00F.
    return ((demand | demand >> 1) & 0x555u) * 3u;
}

constexpr Pattern SlotMask(int slot) noexcept {
    return static_cast<Pattern>(3u << (kSlotBits * slot));
}

} // namespace

std::vector<BoardTurn> TurnsKeeping(const Board& board, std::span<const FixedTile> fixed,
                                    std::optional<FixedTile> barred) {
    std::vector<Pattern> filling(static_cast<std::size_t>(board.Size()));
    for (const FixedTile& tile : fixed)
        filling[static_cast<std::size_t>(tile.cell)] = tile.pattern;
    // The barred placement gets a filling of its own, so that a turn has to keep it apart from the
    // fixed tiles and cannot pass by carrying one onto the other.
    std::vector<Pattern> bar(static_cast<std::size_t>(board.Size()));
    if (barred)
        bar[static_cast<std::size_t>(barred->cell)] = barred->pattern;
    std::vector<BoardTurn> kept;
    for (const BoardTurn& turn : board.Turns()) {
        if (Board::TurnsOnto(turn, filling, filling) && Board::TurnsOnto(turn, bar, bar))
            kept.push_back(turn);
    }
    return kept;
}

// The order of the steps matters. ListPatterns sets mWords, which sizes the other tables, and the
// kinds must be marked available before Place can withdraw them. The border comes before the fixed
// tiles because it overwrites demands instead of adding to them. Board and kinds are held by
// reference and must outlive the model.
Model::Model(const Board& board, const Kinds& kinds, BorderRule border,
             std::span<const FixedTile> fixed, std::optional<FixedTile> barred)
    : mBoard(board), mKinds(kinds), mLeft(kinds.Tiles()),
      mPlaceCounts(static_cast<std::size_t>(kinds.Count())),
      mDemands(static_cast<std::size_t>(board.Size())),
      mPlaced(static_cast<std::size_t>(board.Size())),
      mDecided(static_cast<std::size_t>(board.Size())),
      mConstrainedAt(static_cast<std::size_t>(board.Size()), -1),
      mFixed(static_cast<std::size_t>(board.Size())) {
    ListPatterns();
    FindFitting();
    mAvailable.assign(mWords, 0);
    mKindFitsAt.assign(static_cast<std::size_t>(kPatterns), -1);
    mLone.reserve(static_cast<std::size_t>(kinds.Count()));
    for (int kind = 0; kind < kinds.Count(); ++kind)
        Mark(kind, true);
    if (border == BorderRule::Plain)
        DemandPlainBorder();
    PlaceFixed(fixed);
    mTurns = TurnsKeeping(board, fixed, barred);
    if (barred)
        Bar(*barred);
}

// Every turn of every kind, each pattern once, and the bit set of each kind's patterns.
void Model::ListPatterns() {
    for (int kind = 0; kind < mKinds.Count(); ++kind) {
        const grid::EdgeKinds upright = grid::EdgeKinds::FromBits(mKinds.Upright(kind));
        for (int steps = 0; steps < kSlotCount; ++steps)
            mPatterns.push_back(upright.Turned(steps).Bits());
    }
    // A tile that looks the same after some turns was listed more than once; one with six equal
    // edges came six times. Bar's binary search also relies on this order.
    std::sort(mPatterns.begin(), mPatterns.end());
    mPatterns.erase(std::unique(mPatterns.begin(), mPatterns.end()), mPatterns.end());
    // Rounded up: 64 patterns take one word, 65 take two, and an empty bag takes none.
    mWords = (mPatterns.size() + 63) / 64;
    mOfKind.resize(static_cast<std::size_t>(mKinds.Count()) * mWords);
    for (std::size_t at = 0; at < mPatterns.size(); ++at)
        mOfKind[static_cast<std::size_t>(mKinds.KindOf(mPatterns[at])) * mWords + at / 64] |=
            std::uint64_t{1} << (at % 64);
}

// For each demand, the patterns that agree with it in every slot it decides: those with each
// kind of edge in each slot, intersected.
void Model::FindFitting() {
    const auto withEdgeAt = [&](int slot, EdgeKind kind) {
        return (static_cast<std::size_t>(slot * grid::kEdgeKinds) +
                static_cast<std::size_t>(kind)) *
               mWords;
    };
    std::vector<std::uint64_t> withEdge(kSlotCount * grid::kEdgeKinds * mWords);
    for (std::size_t at = 0; at < mPatterns.size(); ++at) {
        const grid::EdgeKinds edges = grid::EdgeKinds::FromBits(mPatterns[at]);
        for (int slot = 0; slot < kSlotCount; ++slot)
            withEdge[withEdgeAt(slot, edges[slot]) + at / 64] |= std::uint64_t{1} << (at % 64);
    }
    mFitting.assign(static_cast<std::size_t>(kPatterns) * mWords, ~std::uint64_t{0});
    for (int demand = 0; demand < kPatterns; ++demand) {
        const grid::EdgeKinds edges = grid::EdgeKinds::FromBits(static_cast<Pattern>(demand));
        std::uint64_t* fitting = mFitting.data() + static_cast<std::size_t>(demand) * mWords;
        for (int slot = 0; slot < kSlotCount; ++slot) {
            // An undecided slot rules nothing out, so demand 0 keeps every pattern.
            if (edges[slot] == EdgeKind::None)
                continue;
            const std::uint64_t* with = withEdge.data() + withEdgeAt(slot, edges[slot]);
            for (std::size_t word = 0; word < mWords; ++word)
                fitting[word] &= with[word];
        }
        // Clears the bits beyond the last pattern, which demand 0 would otherwise keep and
        // FindKindFits would follow past the end of mPatterns. With 70 patterns the last word
        // keeps its low 6 bits. A full last word is left alone, since the mask would come out as 0
        // and empty it.
        if (mWords > 0 && mPatterns.size() % 64 != 0)
            fitting[mWords - 1] &= (std::uint64_t{1} << (mPatterns.size() % 64)) - 1;
    }
}

// Goes through Place, so that neighbours get their demands as from any other tile. TakeOut does
// not look at mFixed: callers have to leave these cells alone.
void Model::PlaceFixed(std::span<const FixedTile> fixed) {
    for (const FixedTile& tile : fixed) {
        Place(tile.cell, tile.pattern);
        mFixed[static_cast<std::size_t>(tile.cell)] = true;
    }
}

// Turns the barred pattern into a word and a bit for Unbarred: index 70 becomes word 1, bit 6. A
// pattern that the bag cannot make leaves mBarredCell at kNoCell, as no cell could hold it anyway.
void Model::Bar(FixedTile barred) {
    const auto at = static_cast<std::size_t>(std::ranges::lower_bound(mPatterns, barred.pattern) -
                                             mPatterns.begin());
    if (at == mPatterns.size() || mPatterns[at] != barred.pattern)
        return;
    mBarredCell = barred.cell;
    mBarredPattern = barred.pattern;
    mBarredWord = at / 64;
    mBarredBit = std::uint64_t{1} << (at % 64);
}

// Plain edges on every edge of the border.
void Model::DemandPlainBorder() {
    for (int cell = 0; cell < mBoard.Size(); ++cell) {
        grid::EdgeKinds demand;
        for (int slot = 0; slot < kSlotCount; ++slot) {
            if (mBoard.Neighbours(cell)[static_cast<std::size_t>(slot)] == kNoCell) {
                demand.Set(slot, EdgeKind::Plain);
                ++mDecided[static_cast<std::size_t>(cell)];
            }
        }
        // Assigned, not merged, which is right only while no tile has been placed.
        mDemands[static_cast<std::size_t>(cell)] = demand.Bits();
        if (mDecided[static_cast<std::size_t>(cell)] > 0)
            Constrain(cell);
    }
}

// Gives Size() when no cell from there on is empty.
int Model::FirstEmpty(int from) const noexcept {
    while (from < Size() && mPlaced[static_cast<std::size_t>(from)] != 0)
        ++from;
    return from;
}

// Takes the set bits from the lowest up, so the patterns come out in increasing order. A filled
// cell keeps its demand and would get options too, so callers should ask about empty cells.
int Model::Options(int cell, Pattern* out) const noexcept {
    const std::uint64_t* fitting = Fitting(cell);
    int count = 0;
    for (std::size_t word = 0; word < mWords; ++word) {
        for (std::uint64_t bits = fitting[word] & mAvailable[word] & Unbarred(cell, word);
             bits != 0; bits &= bits - 1)
            out[count++] = mPatterns[word * 64 + static_cast<std::size_t>(std::countr_zero(bits))];
    }
    return count;
}

// The sets of different kinds share no pattern, so withdrawing one kind leaves the others as they
// were.
void Model::Mark(int kind, bool left) noexcept {
    const std::uint64_t* patterns = mOfKind.data() + static_cast<std::size_t>(kind) * mWords;
    for (std::size_t word = 0; word < mWords; ++word)
        mAvailable[word] =
            left ? mAvailable[word] | patterns[word] : mAvailable[word] & ~patterns[word];
}

// Counts over the whole bag, whatever is left of it, so a row stays valid for the model's life. A
// kind has at most six turns, which a byte holds easily. Growing mKindFits may move it: the cache
// therefore stores offsets, and a pointer from KindFits must be used before the next demand is
// looked up.
std::int32_t Model::FindKindFits(Pattern demand) const {
    const auto at = static_cast<std::int32_t>(mKindFits.size());
    mKindFits.resize(mKindFits.size() + static_cast<std::size_t>(mKinds.Count()));
    std::uint8_t* fits = mKindFits.data() + at;
    const std::uint64_t* fitting = mFitting.data() + demand * mWords;
    for (std::size_t word = 0; word < mWords; ++word) {
        for (std::uint64_t bits = fitting[word]; bits != 0; bits &= bits - 1)
            ++fits[mKinds.KindOf(
                mPatterns[word * 64 + static_cast<std::size_t>(std::countr_zero(bits))])];
    }
    mKindFitsAt[demand] = at;
    return at;
}

Model::KindChoice Model::FewestPlaces(int cap) const {
    KindChoice best{-1, cap};
    // The list of constrained cells is shorter than the number of empty cells exactly when some
    // empty cell has no demand.
    if (mConstrained.size() != static_cast<std::size_t>(Size() - mPlacedCount))
        return best;
    // Only kinds with one tile left count, and those are all available: each cell's share is its
    // demand's, less the barred placement.
    int* places = mPlaceCounts.data();
    mLone.clear();
    for (int kind = 0; kind < mKinds.Count(); ++kind) {
        if (mLeft[static_cast<std::size_t>(kind)] == 1) {
            mLone.push_back(kind);
            places[kind] = 0;
        }
    }
    for (const int cell : mConstrained) {
        const std::uint8_t* fits = KindFits(mDemands[static_cast<std::size_t>(cell)]);
        for (const int kind : mLone)
            places[kind] += fits[kind];
    }
    if (mBarredCell != kNoCell && mPlaced[static_cast<std::size_t>(mBarredCell)] == 0) {
        const Pattern demand = mDemands[static_cast<std::size_t>(mBarredCell)];
        // The barred placement was counted only if it meets the cell's demand, so only then is it
        // taken off. If its kind is not a lone one, the entry is not read, and it is reset before
        // it next counts.
        if ((mBarredPattern & Decided(demand)) == demand)
            --places[mKinds.KindOf(mBarredPattern)];
    }
    for (const int kind : mLone) {
        // Strictly fewer, so the lowest kind wins a tie: with cap 4 and counts 4, 2, 2 the second
        // kind is chosen.
        if (places[kind] < best.places)
            best = {kind, places[kind]};
    }
    return best;
}

// Looks at demands but not at the tiles left, so a kind that is used up still gets places. What
// `out` held before stays in front, and the patterns of one cell stay in increasing order.
void Model::Places(int kind, std::vector<Placement>& out) const {
    const std::size_t begin = out.size();
    const std::uint64_t* patterns = mOfKind.data() + static_cast<std::size_t>(kind) * mWords;
    for (const int cell : mConstrained) {
        const std::uint64_t* fitting = Fitting(cell);
        for (std::size_t word = 0; word < mWords; ++word) {
            for (std::uint64_t bits = fitting[word] & patterns[word] & Unbarred(cell, word);
                 bits != 0; bits &= bits - 1)
                out.push_back(
                    {cell,
                     mPatterns[word * 64 + static_cast<std::size_t>(std::countr_zero(bits))]});
        }
    }
    // The constrained cells come in the order that placing and taking out left them in.
    std::stable_sort(
        out.begin() + static_cast<std::ptrdiff_t>(begin), out.end(),
        [](const Placement& one, const Placement& other) { return one.cell < other.cell; });
}

// Compares only the decided slots: demand 0x006 accepts 0xFF6 but not 0xFF5. A pattern foreign to
// the bag fails through the 0 tiles left of its kind. Whether the cell is empty is not checked.
bool Model::Holds(int cell, Pattern pattern) const noexcept {
    const Pattern demand = mDemands[static_cast<std::size_t>(cell)];
    return (pattern & Decided(demand)) == demand && Left(pattern) > 0 &&
           (cell != mBarredCell || pattern != mBarredPattern);
}

void Model::Constrain(int cell) noexcept {
    mConstrainedAt[static_cast<std::size_t>(cell)] = static_cast<int>(mConstrained.size());
    mConstrained.push_back(cell);
}

// Fills the gap with the last entry, which takes constant time but changes the order: taking 4 out
// of 4, 9, 7 leaves 7, 9. The cell's own index is reset at the end because the cell may itself be
// that last entry. It must be in the list.
void Model::Release(int cell) noexcept {
    const int at = mConstrainedAt[static_cast<std::size_t>(cell)];
    const int last = mConstrained.back();
    mConstrained[static_cast<std::size_t>(at)] = last;
    mConstrainedAt[static_cast<std::size_t>(last)] = at;
    mConstrained.pop_back();
    mConstrainedAt[static_cast<std::size_t>(cell)] = -1;
}

// Tests each neighbour by itself, so true is no promise: two neighbours may both depend on the
// same last tile. False does prove that the placement leads nowhere.
bool Model::LeavesRoom(int cell, Pattern pattern) const noexcept {
    const int kind = mKinds.KindOf(pattern);
    // With the kind's last tile placed, none of its patterns is left for the neighbours.
    const std::uint64_t* last = mLeft[static_cast<std::size_t>(kind)] == 1
                                    ? mOfKind.data() + static_cast<std::size_t>(kind) * mWords
                                    : nullptr;
    const grid::EdgeKinds kinds = grid::EdgeKinds::FromBits(pattern);
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const int neighbour = mBoard.Neighbours(cell)[static_cast<std::size_t>(slot)];
        if (neighbour == kNoCell || mPlaced[static_cast<std::size_t>(neighbour)] != 0)
            continue;
        const auto meets = static_cast<unsigned>(kMeets[static_cast<std::size_t>(kinds[slot])]);
        // A plain OR is enough because the cell is still empty and the neighbour's slot facing it
        // is None. Over a decided slot, 1 and 2 would merge into 3, another kind of edge.
        const auto demand = static_cast<std::size_t>(mDemands[static_cast<std::size_t>(neighbour)] |
                                                     meets << (kSlotBits * grid::FacingSlot(slot)));
        const std::uint64_t* fitting = mFitting.data() + demand * mWords;
        std::uint64_t any = 0;
        for (std::size_t word = 0; word < mWords; ++word)
            any |= fitting[word] & mAvailable[word] & Unbarred(neighbour, word) &
                   (last ? ~last[word] : ~std::uint64_t{0});
        if (any == 0)
            return false;
    }
    return true;
}

// Checks nothing: the cell must be empty and the pattern one that Holds accepts. The cell's own
// demand is kept while it is filled, ready for TakeOut.
void Model::Place(int cell, Pattern pattern) noexcept {
    const auto at = static_cast<std::size_t>(cell);
    mPlaced[at] = pattern;
    ++mPlacedCount;
    const int kind = mKinds.KindOf(pattern);
    if (--mLeft[static_cast<std::size_t>(kind)] == 0)
        Mark(kind, false);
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
        // Only the first decided slot puts an empty neighbour on the list; later ones just raise
        // the count, so no cell is listed twice.
        if (mDecided[across]++ == 0 && mPlaced[across] == 0)
            Constrain(neighbour);
    }
}

// Undoes Place for a filled cell, except that the constrained cells may end up in another order.
void Model::TakeOut(int cell) noexcept {
    const auto at = static_cast<std::size_t>(cell);
    const Pattern pattern = mPlaced[at];
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const int neighbour = mBoard.Neighbours(cell)[static_cast<std::size_t>(slot)];
        if (neighbour == kNoCell)
            continue;
        const auto across = static_cast<std::size_t>(neighbour);
        // Clears just the slot facing this cell. The demands of other tiles and of a plain border
        // stay.
        mDemands[across] =
            static_cast<Pattern>(mDemands[across] & ~SlotMask(grid::FacingSlot(slot)));
        if (--mDecided[across] == 0 && mPlaced[across] == 0)
            Release(neighbour);
    }
    const int kind = mKinds.KindOf(pattern);
    if (mLeft[static_cast<std::size_t>(kind)]++ == 0)
        Mark(kind, true);
    mPlaced[at] = 0;
    --mPlacedCount;
    // Neighbours placed or taken out meanwhile have kept this count up to date, so it tells
    // whether the empty cell is constrained now.
    if (mDecided[at] > 0)
        Constrain(cell);
}

} // namespace kortiva::solve
