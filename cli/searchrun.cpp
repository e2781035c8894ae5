/*
 * Ties a search to the terminal. A Ctrl-C flag and an optional deadline go into the stop rule that
 * the search is given, and the search's progress comes back through a callback to one line that is
 * rewritten in place. The flag belongs to the whole process and each new run clears it, so runs
 * have to follow one another and not overlap.
 */
#include "cli/searchrun.h"

#include <atomic>
#include <csignal>
#include <iomanip>
#include <sstream>

#include <unistd.h>

namespace kortiva::cli {
namespace {

using Clock = std::chrono::steady_clock;

// Set by Ctrl-C while a search runs.
std::atomic<bool> gInterrupted{false};

extern "C" void OnInterrupt(int) {
    gInterrupted.store(true, std::memory_order_relaxed);
}

} // namespace

SearchRun::SearchRun(std::ostream& err, bool showProgress, std::string what,
                     std::optional<double> timeLimit)
    : mErr(err), mShown(showProgress && isatty(STDERR_FILENO) == 1), mWhat(std::move(what)),
      mTimeLimit(timeLimit), mStart(Clock::now()) {
    // Cleared before the handler is installed, so that a Ctrl-C caught for this run is not erased
    // again.
    gInterrupted.store(false);
    mInterruptsBefore = std::signal(SIGINT, OnInterrupt);
}

SearchRun::~SearchRun() {
    Wipe();
    std::signal(SIGINT, mInterruptsBefore);
}

// The deadline counts from the construction of the run, not from this call. The progress callback
// keeps `this`, so the rule must not be used after the run is gone.
solve::StopRule SearchRun::Rule(State state) {
    solve::StopRule stop;
    if (mTimeLimit)
        stop.deadline = mStart + std::chrono::duration_cast<Clock::duration>(
                                     std::chrono::duration<double>(*mTimeLimit));
    stop.interrupted = &gInterrupted;
    if (state)
        stop.progress = [this, state = std::move(state)](const solve::Model& model,
                                                         const solve::Counters& counters) {
            Show(state(model, counters));
        };
    return stop;
}

void SearchRun::Show(const std::string& state) {
    const double seconds = Seconds();
    if (!mShown || seconds < 1)
        return;
    std::ostringstream line;
    // The escape sequence clears to the end of the line, so a shorter text leaves nothing of a
    // longer one behind.
    line << '\r' << mWhat << ": " << state << ", " << std::fixed << std::setprecision(1) << seconds
         << " s\033[K";
    mErr << line.str() << std::flush;
    mVisible = true;
}

void SearchRun::Wipe() {
    if (mVisible)
        mErr << "\r\033[K" << std::flush;
    mVisible = false;
}

double SearchRun::Seconds() const {
    return std::chrono::duration<double>(Clock::now() - mStart).count();
}

void PrintCounters(std::ostream& err, const solve::Counters& counters, double seconds) {
    err << "placements " << counters.placements << ", dead ends " << counters.deadEnds
        << ", restarts " << counters.restarts << ", solutions "
        << solve::CountText(counters.solutions) << ", most placed " << counters.mostPlaced << ", "
        << std::fixed << std::setprecision(3) << seconds << " s\n";
}

std::string StopWords(solve::Ending ending) {
    return ending == solve::Ending::Interrupted ? "interrupted" : "stopped by the time limit";
}

} // namespace kortiva::cli
