#pragma once

#include "solve/model.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

namespace kortiva::solve {

// What a search did, for a verbose run and for its progress.
struct Counters {
    std::int64_t placements = 0; // tiles put on a cell
    std::int64_t deadEnds = 0;   // cells found that nothing left can fill
    std::int64_t restarts = 0;
    std::int64_t solutions = 0;
    int mostPlaced = 0; // the most tiles on the board at once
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

private:
    StopRule mRule;
    std::int64_t mNextCheck = 0;
    std::chrono::steady_clock::time_point mNextProgress;
};

} // namespace kortiva::solve
