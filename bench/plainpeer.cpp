/*
 * Solves or counts a bag by plain backtracking, as a baseline for the real solver. PlainPeer
 * builds a PlainSearch, whose Run starts Fill at depth 0; Fill places one tile in the next cell of
 * a fixed row order, calls itself for the rest, then takes the tile back. Fits checks a tile
 * against the border and the neighbours already placed. Placed tiles, tiles left, the result and
 * the stop flag are shared by all depths.
 */
#include "peers.h"

#include <algorithm>
#include <numeric>

namespace kortiva::bench {
namespace {

using grid::EdgeKind;

class PlainSearch {
public:
    PlainSearch(const solve::Board& board, const std::vector<grid::EdgeKinds>& bag, bool count,
                Deadline deadline)
        : mBoard(board), mKinds(bag), mLeft(mKinds.Tiles()), mCount(count), mDeadline(deadline),
          mPlaced(static_cast<std::size_t>(board.Size())),
          mOrder(static_cast<std::size_t>(board.Size())) {
        // Cells are sorted by row, then column, so that a cell is filled after its neighbours
        // above and to the left, and a misfit shows early.
        std::iota(mOrder.begin(), mOrder.end(), 0);
        std::sort(mOrder.begin(), mOrder.end(), [&](int one, int other) {
            const solve::Cell a = board.Cells()[static_cast<std::size_t>(one)];
            const solve::Cell b = board.Cells()[static_cast<std::size_t>(other)];
            return a.row != b.row ? a.row < b.row : a.column < b.column;
        });
    }

    PeerResult Run() {
        Fill(0);
        // A search that ended at its first solution also counts as finished; only the deadline
        // clears this.
        mResult.finished = !mStopped;
        return mResult;
    }

private:
    bool Fits(int cell, grid::EdgeKinds tile) const {
        for (int slot = 0; slot < grid::kSlotCount; ++slot) {
            const int across = mBoard.Neighbours(cell)[static_cast<std::size_t>(slot)];
            if (across == solve::kNoCell) {
                if (tile[slot] != EdgeKind::Plain)
                    return false;
            } else if (mPlaced[static_cast<std::size_t>(across)] != 0) {
                const auto there =
                    grid::EdgeKinds::FromBits(mPlaced[static_cast<std::size_t>(across)]);
                if (!grid::Fits(tile[slot], there[grid::FacingSlot(slot)]))
                    return false;
            }
        }
        return true;
    }

    // True when the search is over: the first solution found, or stopped.
    bool Fill(std::size_t depth) {
        if (depth == mOrder.size()) {
            ++mResult.solutions;
            // When counting, a full board returns false, so the callers go on to their next tile
            // as after a dead end.
            return !mCount;
        }
        // The clock is read once in 1024 steps to keep its cost out of the search, so the deadline
        // can be overrun by that many steps.
        if ((++mSteps & 1023) == 0 && std::chrono::steady_clock::now() >= mDeadline)
            mStopped = true;
        if (mStopped)
            return true;
        const int cell = mOrder[depth];
        for (int kind = 0; kind < mKinds.Count(); ++kind) {
            if (mLeft[static_cast<std::size_t>(kind)] == 0)
                continue;
            const auto upright = grid::EdgeKinds::FromBits(mKinds.Upright(kind));
            for (int turn = 0; turn < grid::kSlotCount; ++turn) {
                const grid::EdgeKinds tile = upright.Turned(turn);
                // A tile that looks the same turned is tried once.
                bool seen = false;
                // A tile that repeats after two turns is tried at turns 0 and 1 and skipped at the
                // later ones. Without this, one solution would be counted several times.
                for (int earlier = 0; earlier < turn && !seen; ++earlier)
                    seen = upright.Turned(earlier) == tile;
                if (seen || !Fits(cell, tile))
                    continue;
                mPlaced[static_cast<std::size_t>(cell)] = tile.Bits();
                --mLeft[static_cast<std::size_t>(kind)];
                const bool over = Fill(depth + 1);
                // Undone before `over` is looked at, so the state is restored on either way out.
                ++mLeft[static_cast<std::size_t>(kind)];
                mPlaced[static_cast<std::size_t>(cell)] = 0;
                if (over)
                    return true;
            }
        }
        return false;
    }

    // The caller's board is held by reference and has to outlive the search. mKinds stands before
    // mLeft because mLeft is initialised from it.
    const solve::Board& mBoard;
    solve::Kinds mKinds;
    std::vector<int> mLeft;
    bool mCount;
    Deadline mDeadline;
    std::vector<solve::Pattern> mPlaced;
    std::vector<int> mOrder;
    PeerResult mResult;
    std::int64_t mSteps = 0;
    bool mStopped = false;
};

} // namespace

PeerResult PlainPeer(const solve::Board& board, const std::vector<grid::EdgeKinds>& bag, bool count,
                     Deadline deadline) {
    return PlainSearch(board, bag, count, deadline).Run();
}

} // namespace kortiva::bench
