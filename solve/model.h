#pragma once

#include "solve/board.h"
#include "solve/kinds.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kortiva::solve {

// What the edges of the board's border must be.
enum class BorderRule { Plain, Any };

// A tile fixed on a cell before the search starts: it stays there, turned as it stands.
struct FixedTile {
    int cell;
    Pattern pattern;
};

// A puzzle: a bag of tiles to fill the board with, some of them fixed on their cells.
struct Puzzle {
    const Board& board;
    const Kinds& kinds;
    BorderRule border = BorderRule::Plain;
    std::span<const FixedTile> fixed = {};
    // A tile that may not stand on its cell as given: where every solution looked for differs
    // there from a known one, this cuts away the search below every placement of it.
    std::optional<FixedTile> barred = std::nullopt;
};

// The turns of the board that carry the fixed tiles, and the barred placement where there is
// one, onto themselves: those that solutions are told apart up to. All of its turns when none is
// fixed or barred.
std::vector<BoardTurn> TurnsKeeping(const Board& board, std::span<const FixedTile> fixed,
                                    std::optional<FixedTile> barred = std::nullopt);

// The problem as the search sees it: the cells, the kinds of tiles left, and what each cell can
// still hold. A cell's demands are a pattern with None in the slots that nothing decides yet, and
// the kind that each placed neighbour (or a plain border) requires in the others. Cells can be
// taken out in any order. Fixed tiles are placed from the start, and never taken out.
class Model {
public:
    // The fixed tiles must be tiles of the bag, on distinct cells, and fit each other and the
    // border. The barred placement is no cell's option.
    Model(const Board& board, const Kinds& kinds, BorderRule border,
          std::span<const FixedTile> fixed = {}, std::optional<FixedTile> barred = std::nullopt);

    int Size() const noexcept { return static_cast<int>(mPlaced.size()); }
    int PlacedCount() const noexcept { return mPlacedCount; }
    Pattern Placed(int cell) const noexcept { return mPlaced[static_cast<std::size_t>(cell)]; }
    const std::vector<Pattern>& Placements() const noexcept { return mPlaced; }
    const Kinds& TheKinds() const noexcept { return mKinds; }
    int Left(Pattern pattern) const noexcept { return TilesLeft(mKinds.KindOf(pattern)); }
    int TilesLeft(int kind) const noexcept { return mLeft[static_cast<std::size_t>(kind)]; }
    bool Fixed(int cell) const noexcept { return mFixed[static_cast<std::size_t>(cell)]; }
    // The turns of the board that carry the fixed tiles and the barred placement onto
    // themselves: those that solutions are told apart up to.
    const std::vector<BoardTurn>& Turns() const noexcept { return mTurns; }

    // The empty cells that some demand constrains, in no particular order.
    std::span<const int> Constrained() const noexcept { return mConstrained; }
    // The first empty cell in board order at or after `from`.
    int FirstEmpty(int from) const noexcept;

    // Writes the patterns that the cell can hold (its demands met, a tile of the kind left) to
    // `out`, which has room for kMaxOptions, and gives how many.
    static constexpr int kMaxOptions = 729;
    int Options(int cell, Pattern* out) const noexcept;
    // How many patterns the cell can hold, counting no further than `cap`.
    int OptionCount(int cell, int cap) const noexcept {
        const std::uint64_t* fitting = Fitting(cell);
        int count = 0;
        for (std::size_t word = 0; word < mWords && count < cap; ++word)
            count += std::popcount(fitting[word] & mAvailable[word] & Unbarred(cell, word));
        return std::min(count, cap);
    }
    // Whether the cell can hold the pattern.
    bool Holds(int cell, Pattern pattern) const noexcept;

    // The kind of which one tile is left that fits the fewest places on the empty cells, if it
    // fits fewer than `cap`; kind -1 when there is none, or when some empty cell is unconstrained
    // (a lone tile could go there in any turn). Places 0 means that tile fits nowhere.
    struct KindChoice {
        int kind;
        int places;
    };
    KindChoice FewestPlaces(int cap) const;
    // A place of a tile: its cell and its pattern there.
    struct Placement {
        int cell;
        Pattern pattern;
    };
    // Appends the places that a tile of the kind fits on the constrained cells to `out`, in the
    // order of the cells on the board.
    void Places(int kind, std::vector<Placement>& out) const;

    // Whether every empty neighbour of the cell could still be filled with the pattern placed
    // there: a cheap look ahead that spares placing it to find out.
    bool LeavesRoom(int cell, Pattern pattern) const noexcept;

    void Place(int cell, Pattern pattern) noexcept;
    void TakeOut(int cell) noexcept;

private:
    // The narrowed sets start from the model's and read its tables of patterns as they are.
    friend class Domains;
    void ListPatterns();
    void FindFitting();
    void DemandPlainBorder();
    void PlaceFixed(std::span<const FixedTile> fixed);
    void Bar(FixedTile barred);
    void Constrain(int cell) noexcept;
    void Release(int cell) noexcept;
    const std::uint64_t* Fitting(int cell) const noexcept {
        return mFitting.data() + mDemands[static_cast<std::size_t>(cell)] * mWords;
    }
    void Mark(int kind, bool left) noexcept;
    // How many patterns of each kind meet the demand.
    const std::uint8_t* KindFits(Pattern demand) const {
        const std::int32_t known = mKindFitsAt[demand];
        const std::int32_t at = known >= 0 ? known : FindKindFits(demand);
        return mKindFits.data() + at;
    }
    std::int32_t FindKindFits(Pattern demand) const;
    // The patterns of one word of the bit sets that the cell may hold, as far as the barred
    // placement goes.
    std::uint64_t Unbarred(int cell, std::size_t word) const noexcept {
        return cell == mBarredCell && word == mBarredWord ? ~mBarredBit : ~std::uint64_t{0};
    }

    const Board& mBoard;
    const Kinds& mKinds;
    std::vector<int> mLeft; // per kind, and 0 for the kind of patterns the bag lacks
    // Every turn of every kind in the bag, in increasing order; sets of them are bit sets of
    // mWords words, indexed alike.
    std::vector<Pattern> mPatterns;
    std::size_t mWords = 0;
    std::vector<std::uint64_t> mFitting;   // for each demand, the patterns that meet it
    std::vector<std::uint64_t> mOfKind;    // for each kind, its patterns
    std::vector<std::uint64_t> mAvailable; // the patterns of kinds with tiles left
    mutable std::vector<int> mPlaceCounts; // per kind, while FewestPlaces counts
    mutable std::vector<int> mLone;        // the kinds with one tile left, while it counts
    // For the demands met so far, how many patterns of each kind meet each, and where in
    // mKindFits each demand's counts begin (-1 before it is met).
    mutable std::vector<std::uint8_t> mKindFits;
    mutable std::vector<std::int32_t> mKindFitsAt;
    std::vector<Pattern> mDemands;
    std::vector<Pattern> mPlaced;       // 0 while empty
    std::vector<std::uint8_t> mDecided; // slots that a demand decides
    std::vector<int> mConstrained;
    std::vector<int> mConstrainedAt; // its place in mConstrained, or -1
    int mPlacedCount = 0;
    std::vector<bool> mFixed;
    std::vector<BoardTurn> mTurns;
    int mBarredCell = kNoCell;
    Pattern mBarredPattern = 0;
    std::size_t mBarredWord = 0;
    std::uint64_t mBarredBit = 0;
};

} // namespace kortiva::solve
