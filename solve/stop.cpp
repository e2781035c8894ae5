/*
 * Polled by a running search, it reads the interrupt flag on every call but the clock only once
 * enough placements have gone by; both the progress calls and the deadline hang on that reading.
 */
#include "solve/stop.h"

#include <utility>

namespace kortiva::solve {
namespace {

using Clock = std::chrono::steady_clock;

// Placements between looks at the clock.
constexpr std::int64_t kCheckEvery = 1024;
constexpr auto kProgressEvery = std::chrono::milliseconds(100);

} // namespace

StopWatch::StopWatch(StopRule rule)
    : mRule(std::move(rule)), mNextProgress(Clock::now() + kProgressEvery) {}

bool StopWatch::Due(const Model& model, const Counters& counters) {
    if (mRule.interrupted && mRule.interrupted->load(std::memory_order_relaxed)) {
        mCause = Ending::Interrupted;
        return true;
    }
    // The first check is due at 0 placements; one made at 1500 puts the next at 2524.
    if (counters.placements < mNextCheck)
        return false;
    mNextCheck = counters.placements + kCheckEvery;
    const Clock::time_point now = Clock::now();
    if (mRule.progress && now >= mNextProgress) {
        mNextProgress = now + kProgressEvery;
        mRule.progress(model, counters);
    }
    if (!mRule.deadline || now < *mRule.deadline)
        return false;
    mCause = Ending::TimeLimit;
    return true;
}

} // namespace kortiva::solve
