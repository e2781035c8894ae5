#pragma once

#include "solve/board.h"
#include "solve/kinds.h"
#include "solve/model.h"
#include "solve/random.h"
#include "solve/stop.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace kortiva::solve {

// Depth-first search over the model: each step fills the empty cell that can hold the fewest
// kinds of tile left, trying each pattern that it can hold once (never two identical tiles in the
// same place), the kinds with the most tiles left first. Looking for one solution, after a number
// of dead ends it mends the corner where it is stuck (takes out the tiles around it and searches
// it again) or starts over, with other choices among equals; listing solutions, it searches all.
class Search {
public:
    Search(const Board& board, const Kinds& kinds, BorderRule border, StopRule stop,
           std::span<const FixedTile> fixed = {});

    // On Ending::Complete, `solution` holds the pattern of each cell, or is empty when there is
    // none.
    Ending First(std::vector<Pattern>& solution);
    // Hands every solution to `onSolution`, each once (two differ when some cell holds a
    // different pattern), until it gives false: then Ending::Limit.
    using SolutionCall = std::function<bool(const std::vector<Pattern>& solution)>;
    Ending EachSolution(const SolutionCall& onSolution);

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

    const Board& mBoard;
    Model mModel;
    StopWatch mWatch;
    Counters mCounters;
    std::vector<Level> mLevels;
    std::vector<Pattern> mOptions;
    std::vector<int> mScratch;
    std::vector<int> mDistance;
    bool mShuffled = false;
    Random mNoise; // for choices among equals, once the search has started over
};

} // namespace kortiva::solve
