#pragma once

#include "solve/board.h"
#include "solve/kinds.h"
#include "solve/model.h"
#include "solve/stop.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace kortiva::solve {

enum class Ending {
    Complete, // searched to the end: found one, or counted all
    Limit,    // counted as many solutions as asked
    Stopped,  // the deadline passed or the run was interrupted
};

struct Tally {
    std::int64_t solutions = 0;
    // Of those, how many each turn of the board (Board::Turns()) maps onto themselves.
    std::vector<std::int64_t> unturned;

    // Solutions told apart only as far as turning the whole board cannot make them alike.
    std::int64_t UpToTurning() const noexcept;
};

// Depth-first search over the model: each step fills the empty cell that can hold the fewest
// kinds of tile left, trying each pattern that it can hold once (never two identical tiles in the
// same place), the kinds with the most tiles left first. Looking for one solution, after a number
// of dead ends it mends the corner where it is stuck (takes out the tiles around it and searches
// it again) or starts over, with other choices among equals; counting, it searches all.
class Search {
public:
    Search(const Board& board, const Kinds& kinds, BorderRule border, StopRule stop);

    // On Ending::Complete, `solution` holds the pattern of each cell, or is empty when there is
    // none.
    Ending First(std::vector<Pattern>& solution);
    // Counts solutions: two differ when some cell holds a different pattern. Stops at `limit`
    // (0: none). Each solution found goes to `onSolution` where there is one, which stops the
    // count (as at the limit) by giving false.
    using SolutionCall = std::function<bool(const std::vector<Pattern>& solution)>;
    Ending Count(std::int64_t limit, Tally& tally, const SolutionCall& onSolution = {});

    const Counters& Figures() const noexcept { return mCounters; }

private:
    struct Level {
        int cell;
        int begin; // its options in mOptions
        int end;
        int next;
    };

    enum class Step { Solution, Exhausted, Restart, Stopped };
    Step Run(std::int64_t deadEndBudget);
    void PushLevel(int cell);
    void Unwind();
    void Clear();
    void Mend();
    void Tell(Tally& tally) const;

    const Board& mBoard;
    Model mModel;
    StopWatch mWatch;
    Counters mCounters;
    std::vector<Level> mLevels;
    std::vector<Pattern> mOptions;
    std::vector<int> mScratch;
    std::vector<int> mDistance;
    bool mShuffled = false;
    std::uint64_t mNoise = 0;
};

} // namespace kortiva::solve
