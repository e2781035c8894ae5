#pragma once

#include "solve/model.h"
#include "solve/number.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

namespace kortiva::solve {

// How a search ended, and so why it stopped before its end.
enum class Ending {
    Complete,    // searched to the end: found one, or counted all
    Limit,       // found as many solutions as asked
    TimeLimit,   // the deadline passed first
    Interrupted, // the run was interrupted first
};

constexpr bool Stopped(Ending ending) noexcept {
    return ending == Ending::TimeLimit || ending == Ending::Interrupted;
}

// What a search did, for a verbose run and for its progress.
struct Counters {
    std::int64_t placements = 0; // tiles put on a cell
    std::int64_t deadEnds = 0;   // cells found that nothing left can fill
    std::int64_t restarts = 0;
    SolutionCount solutions = 0;
    int mostPlaced = 0; // the most tiles on the board at once

    // Adds the counters of another search, as of one that did both.
    void Add(const Counters& more) noexcept {
        placements += more.placements;
        deadEnds += more.deadEnds;
        restarts += more.restarts;
        solutions = AddCounts(solutions, more.solutions);
        mostPlaced = std::max(mostPlaced, more.mostPlaced);
    }
};

// When a search gives up before its end.
struct StopRule {
    std::optional<std::chrono::steady_clock::time_point> deadline;
    const std::atomic<bool>* interrupted = nullptr;
    // Called now and then while the search runs (about ten times a second).
    std::function<void(const Model& model, const Counters& counters)> progress;
};

// Tells a search when to stop: at once when interrupted, by the clock every so many
// placements; and now and then calls for its progress.
class StopWatch {
public:
    explicit StopWatch(StopRule rule);

    bool Due(const Model& model, const Counters& counters);
    // Why it was due: Ending::TimeLimit or Ending::Interrupted.
    Ending Cause() const noexcept { return mCause; }

private:
    StopRule mRule;
    Ending mCause = Ending::Complete;
    std::int64_t mNextCheck = 0;
    std::chrono::steady_clock::time_point mNextProgress;
};

} // namespace kortiva::solve
