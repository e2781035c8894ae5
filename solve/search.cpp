#include "solve/search.h"

#include "solve/choice.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace kortiva::solve {
namespace {

// Dead ends allowed before the first start over, and the unit of the later allowances.
constexpr std::int64_t kRestartUnit = 64;
// Dead ends allowed to a run that mends the last one, how many such runs follow a run from an
// empty board (times the number of those so far), and how far from the empty cells it takes
// tiles out: from 1 to kMendRadii steps.
constexpr std::int64_t kMendUnit = 16;
constexpr std::int64_t kMendsPerRun = 64;
constexpr std::uint64_t kMendRadii = 3;

// Luby's sequence 1, 1, 2, 1, 1, 2, 4, 1, ...: its term `index`, from 1.
std::int64_t Luby(std::int64_t index) {
    for (;;) {
        int power = 1;
        while ((std::int64_t{1} << power) - 1 < index)
            ++power;
        if (index == (std::int64_t{1} << power) - 1)
            return std::int64_t{1} << (power - 1);
        index -= (std::int64_t{1} << (power - 1)) - 1;
    }
}

} // namespace

Search::Search(const Board& board, const Kinds& kinds, BorderRule border, StopRule stop,
               std::span<const FixedTile> fixed)
    : mBoard(board), mModel(board, kinds, border, fixed), mWatch(std::move(stop)), mNoise(0) {
    mLevels.reserve(static_cast<std::size_t>(board.Size()));
}

void Search::PushLevel(int cell) {
    const auto begin = static_cast<int>(mOptions.size());
    mOptions.resize(mOptions.size() + Model::kMaxOptions);
    Pattern* const options = mOptions.data() + begin;
    const int count = mModel.Options(cell, options);
    MostLeftFirst(mModel, options, count, mShuffled ? &mNoise : nullptr);
    mOptions.resize(static_cast<std::size_t>(begin + count));
    mLevels.push_back({cell, begin, begin + count, begin});
}

void Search::Unwind() {
    while (!mLevels.empty()) {
        const Level& top = mLevels.back();
        if (top.next > top.begin)
            mModel.TakeOut(top.cell);
        mLevels.pop_back();
    }
    mOptions.clear();
}

Search::Step Search::Run(std::int64_t deadEndBudget) {
    // A search resumed after a solution goes on from the last choice.
    bool advance = !mLevels.empty();
    for (;;) {
        if (!advance) {
            if (mModel.PlacedCount() == mModel.Size())
                return Step::Solution;
            PushLevel(FewestOptions(mModel, mShuffled ? &mNoise : nullptr).cell);
        }
        advance = false;
        for (;;) {
            if (mLevels.empty())
                return Step::Exhausted;
            Level& top = mLevels.back();
            if (top.next > top.begin)
                mModel.TakeOut(top.cell);
            if (top.next < top.end) {
                mModel.Place(top.cell, mOptions[static_cast<std::size_t>(top.next++)]);
                ++mCounters.placements;
                mCounters.mostPlaced = std::max(mCounters.mostPlaced, mModel.PlacedCount());
                break;
            }
            mCounters.deadEnds += top.begin == top.end;
            mOptions.resize(static_cast<std::size_t>(top.begin));
            mLevels.pop_back();
        }
        if (mWatch.Due(mModel, mCounters))
            return Step::Stopped;
        if (mCounters.deadEnds > deadEndBudget)
            return Step::Restart;
    }
}

// Mending a dead end keeps the tiles placed so far and takes out those near the cells left
// empty, so that the search tries that corner again with more tiles to choose from. A run from
// an empty board now and then, with an allowance that grows as Luby's sequence does, keeps the
// search complete: when one of those runs to the end, there is no solution.
Ending Search::First(std::vector<Pattern>& solution) {
    solution.clear();
    std::int64_t fullRuns = 1;
    std::int64_t mendsLeft = 0;
    bool fromEmpty = true;
    for (;;) {
        const std::int64_t allowance = fromEmpty ? kRestartUnit * Luby(fullRuns) : kMendUnit;
        const Step step = Run(mCounters.deadEnds + allowance);
        if (step == Step::Solution) {
            solution = mModel.Placements();
            ++mCounters.solutions;
            Clear();
            return Ending::Complete;
        }
        if (step == Step::Stopped) {
            Clear();
            return mWatch.Cause();
        }
        if (step == Step::Exhausted && fromEmpty)
            return Ending::Complete;
        ++mCounters.restarts;
        mShuffled = true;
        if (fromEmpty)
            mendsLeft = kMendsPerRun * fullRuns;
        if (mendsLeft-- > 0) {
            Mend();
            fromEmpty = false;
        } else {
            Clear();
            fromEmpty = true;
            ++fullRuns;
        }
    }
}

void Search::Clear() {
    Unwind();
    for (int cell = 0; cell < mModel.Size(); ++cell) {
        if (mModel.Placed(cell) != 0 && !mModel.Fixed(cell))
            mModel.TakeOut(cell);
    }
}

void Search::Mend() {
    // The placements of the stopped run stay, as if they had been there from the start.
    mLevels.clear();
    mOptions.clear();
    const int radius = 1 + static_cast<int>(mNoise.Below(kMendRadii));
    // Breadth first from the empty cells, `radius` steps out.
    std::vector<int>& frontier = mScratch;
    frontier.clear();
    mDistance.assign(static_cast<std::size_t>(mModel.Size()), -1);
    for (int cell = 0; cell < mModel.Size(); ++cell) {
        if (mModel.Placed(cell) == 0) {
            frontier.push_back(cell);
            mDistance[static_cast<std::size_t>(cell)] = 0;
        }
    }
    for (std::size_t at = 0; at < frontier.size(); ++at) {
        const int cell = frontier[at];
        const int distance = mDistance[static_cast<std::size_t>(cell)];
        if (distance == radius)
            continue;
        for (const int neighbour : mBoard.Neighbours(cell)) {
            if (neighbour == kNoCell || mDistance[static_cast<std::size_t>(neighbour)] >= 0)
                continue;
            mDistance[static_cast<std::size_t>(neighbour)] = distance + 1;
            frontier.push_back(neighbour);
            if (!mModel.Fixed(neighbour))
                mModel.TakeOut(neighbour);
        }
    }
}

Ending Search::EachSolution(const SolutionCall& onSolution) {
    for (;;) {
        switch (Run(std::numeric_limits<std::int64_t>::max())) {
        case Step::Solution:
            ++mCounters.solutions;
            if (!onSolution(mModel.Placements())) {
                Unwind();
                return Ending::Limit;
            }
            // Fixed tiles filled the board: nothing was chosen, so there is nothing else to try.
            if (mLevels.empty())
                return Ending::Complete;
            break;
        case Step::Exhausted:
            return Ending::Complete;
        case Step::Stopped:
        case Step::Restart:
            Unwind();
            return mWatch.Cause();
        }
    }
}

} // namespace kortiva::solve
