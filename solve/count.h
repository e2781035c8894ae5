#pragma once

#include "solve/board.h"
#include "solve/kinds.h"
#include "solve/model.h"
#include "solve/search.h"

#include <cstdint>
#include <vector>

namespace kortiva::solve {

// Counts solutions: the cell that can hold the fewest patterns first, each pattern tried once,
// and a cache of how many solutions lie below a state already met. The cells left depend on the
// cells filled only through the edges between them and the kinds of tile used, so two ways of
// filling the same cells that leave the same demands on the empty cells and use the same tiles
// lead to the same number of solutions. On a board that turns onto itself, one tile is searched
// on one cell of each orbit of the turns only. Then, for each turn, the solutions that it leaves
// unchanged are counted by filling whole orbits of cells at once.
class Counting {
public:
    Counting(const Board& board, const Kinds& kinds, BorderRule border, StopRule stop);

    // Two solutions differ when some cell holds a different pattern. Stops at `limit` (0: none);
    // then, and when stopped, `tally.solutions` is a lower bound and `tally.unturned` empty.
    Ending Count(std::int64_t limit, Tally& tally);

    const Counters& Figures() const noexcept { return mCounters; }

private:
    struct Entry {
        std::uint64_t key = 0;
        std::uint64_t check = 0;
        std::int64_t solutions = -1; // none kept
    };

    std::int64_t All();
    std::int64_t Below();
    void Account(int cell, bool in);
    void AccountAround(int cell, bool in);
    std::int64_t Unturned(const BoardTurn& turn, const std::vector<std::vector<int>>& orbits,
                          std::size_t next);
    bool ShouldStop();
    Entry* Find(std::uint64_t key, std::uint64_t check);
    void Keep(std::uint64_t key, std::uint64_t check, std::int64_t solutions);
    void Place(int cell, Pattern pattern);
    void TakeOut(int cell);

    const Board& mBoard;
    Model mModel;
    StopRule mStop;
    Counters mCounters;
    std::vector<int> mOrder; // cells by row, then column
    std::int64_t mLimit = 0;
    std::int64_t mFound = 0;
    std::int64_t mWeight = 1; // the solutions that each one found stands for
    bool mStopped = false;
    std::int64_t mNextCheck = 0;
    std::chrono::steady_clock::time_point mNextProgress;
    // The tiles used, as two sums of a random number for each kind.
    std::vector<std::uint64_t> mKindKeys;
    std::uint64_t mUsedKey = 0;
    std::uint64_t mUsedCheck = 0;
    // The cells filled, as a sum of a random number for each, and the demands on the empty ones.
    std::vector<std::uint64_t> mCellKeys;
    std::uint64_t mPlacedKey = 0;
    std::uint64_t mBoundaryKey = 0;
    std::uint64_t mBoundaryCheck = 0;
    std::vector<Entry> mCache;
    std::size_t mCacheUsed = 0;
    std::vector<Pattern> mOptions;
};

} // namespace kortiva::solve
