#pragma once

#include "solve/model.h"
#include "solve/stop.h"

#include <chrono>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

namespace kortiva::cli {

// A search run from the command line: Ctrl-C is caught while it lives, so that the search can
// stop and say so; a time limit; and on a terminal's standard error a line that tells how it is
// going, shown once it has run for a second and wiped when it ends.
class SearchRun {
public:
    // The words of the progress line: what the search has done so far.
    using State =
        std::function<std::string(const solve::Model& model, const solve::Counters& counters)>;

    SearchRun(std::ostream& err, bool showProgress, std::string what,
              std::optional<double> timeLimit);
    ~SearchRun();
    SearchRun(const SearchRun&) = delete;
    SearchRun& operator=(const SearchRun&) = delete;

    // When the search stops: at the time limit or on Ctrl-C; its progress is told in `state`
    // where there is one.
    solve::StopRule Rule(State state);
    // Shows the progress line with the words of what the search has done so far.
    void Show(const std::string& state);
    // Ends the progress line, before the result is written.
    void Wipe();
    double Seconds() const;

private:
    std::ostream& mErr;
    bool mShown;
    std::string mWhat;
    std::optional<double> mTimeLimit;
    std::chrono::steady_clock::time_point mStart;
    bool mVisible = false;
    void (*mInterruptsBefore)(int);
};

// The search's counters and its time, on a line of their own.
void PrintCounters(std::ostream& err, const solve::Counters& counters, double seconds);

// "stopped by the time limit" or "interrupted": why a search stopped.
std::string StopWords(solve::Ending ending);

} // namespace kortiva::cli
