#pragma once

#include "solve/board.h"
#include "solve/kinds.h"
#include "solve/model.h"
#include "solve/stop.h"

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace kortiva::solve {

struct Tally {
    std::int64_t solutions = 0;
    // Of those, how many each turn of the board that keeps the fixed tiles (Model::Turns()) maps
    // onto themselves.
    std::vector<std::int64_t> unturned;

    // Solutions told apart only as far as turning the whole board cannot make them alike.
    std::int64_t UpToTurning() const noexcept;
};

// Counts solutions: the cell that can hold the fewest patterns first, each pattern tried once.
// On a board that turns onto itself, one tile is searched on one cell of each orbit of the turns
// only. Then, for each turn, the solutions that it leaves unchanged are counted by filling whole
// orbits of cells at once.
class Counting {
public:
    Counting(const Board& board, const Kinds& kinds, BorderRule border, StopRule stop,
             std::span<const FixedTile> fixed = {});

    // Two solutions differ when some cell holds a different pattern. Stops at `limit` (0: none);
    // then, and when stopped, `tally.solutions` is a lower bound and `tally.unturned` empty.
    Ending Count(std::int64_t limit, Tally& tally);

    // Looks for a solution that `wanted` takes, and gives the first one in `found`: Ending::Limit
    // when there is one, Ending::Complete when there is none. Where the board turns onto itself
    // it sees at least one solution of each set that the turns carry onto each other.
    using SolutionTest = std::function<bool(const std::vector<Pattern>& solution)>;
    Ending Find(const SolutionTest& wanted, std::vector<Pattern>& found);

    const Counters& Figures() const noexcept { return mCounters; }
    // The turns of the board that solutions are told apart up to: those that keep the fixed
    // tiles.
    const std::vector<BoardTurn>& Turns() const noexcept { return mModel.Turns(); }

private:
    std::int64_t All();
    std::int64_t Below();
    std::int64_t Unturned(const BoardTurn& turn, const std::vector<std::vector<int>>& orbits,
                          std::size_t next);
    std::int64_t OnOrbit(const std::vector<int>& orbit, int kind);
    bool ShouldStop();
    // Adds the patterns that the cell can hold to the places to try.
    void Collect(int cell);
    void Place(int cell, Pattern pattern);

    const Board& mBoard;
    Model mModel;
    StopWatch mWatch;
    Counters mCounters;
    std::int64_t mLimit = 0;
    std::int64_t mFound = 0;
    std::int64_t mWeight = 1; // the solutions that each one found stands for
    bool mStopped = false;
    const SolutionTest* mWanted = nullptr;
    std::vector<Pattern>* mWantedFound = nullptr;
    std::vector<Model::Placement> mPlaces; // to try, a range for each level of the search
    std::vector<Pattern> mOptions;         // room for one cell's options
};

} // namespace kortiva::solve
