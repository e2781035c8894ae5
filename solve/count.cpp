#include "solve/count.h"

#include "solve/choice.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <utility>

namespace kortiva::solve {
namespace {

constexpr std::int64_t kMost = std::numeric_limits<std::int64_t>::max();

std::int64_t Add(std::int64_t one, std::int64_t other) {
    return one > kMost - other ? kMost : one + other;
}

std::int64_t Times(std::int64_t one, std::int64_t other) {
    return other != 0 && one > kMost / other ? kMost : one * other;
}

} // namespace

std::int64_t Tally::UpToTurning() const noexcept {
    // Burnside's lemma: the mean over the turns, none included, of the solutions each keeps.
    std::int64_t kept = solutions;
    for (const std::int64_t count : unturned)
        kept += count;
    return kept / static_cast<std::int64_t>(unturned.size() + 1);
}

Counting::Counting(const Board& board, const Kinds& kinds, BorderRule border, StopRule stop,
                   std::span<const FixedTile> fixed)
    : mBoard(board), mModel(board, kinds, border, fixed), mWatch(std::move(stop)),
      mOptions(Model::kMaxOptions) {}

bool Counting::ShouldStop() {
    if (mStopped || (mLimit > 0 && mFound >= mLimit) || (mWantedFound && !mWantedFound->empty()))
        return true;
    mCounters.solutions = mFound;
    mStopped = mWatch.Due(mModel, mCounters);
    return mStopped;
}

void Counting::Place(int cell, Pattern pattern) {
    mModel.Place(cell, pattern);
    ++mCounters.placements;
    mCounters.mostPlaced = std::max(mCounters.mostPlaced, mModel.PlacedCount());
}

void Counting::Collect(int cell) {
    const int count = mModel.Options(cell, mOptions.data());
    for (int option = 0; option < count; ++option)
        mPlaces.push_back({cell, mOptions[static_cast<std::size_t>(option)]});
}

std::int64_t Counting::Below() {
    if (mModel.PlacedCount() == mModel.Size()) {
        mFound = Add(mFound, mWeight);
        if (mWanted && (*mWanted)(mModel.Placements()))
            *mWantedFound = mModel.Placements();
        return 1;
    }
    if (ShouldStop())
        return 0;
    const CellChoice choice = FewestOptions(mModel);
    // A lone tile with fewer places than the cell has patterns is placed instead: every solution
    // holds it in exactly one of them.
    const Model::KindChoice lone =
        choice.options > 1 ? mModel.FewestPlaces(choice.options) : Model::KindChoice{-1, 0};
    if (choice.options == 0 || (lone.kind >= 0 && lone.places == 0)) {
        ++mCounters.deadEnds;
        return 0;
    }
    const std::size_t begin = mPlaces.size();
    if (lone.kind >= 0)
        mModel.Places(lone.kind, mPlaces);
    else
        Collect(choice.cell);
    const std::size_t end = mPlaces.size();
    std::int64_t solutions = 0;
    for (std::size_t at = begin; at < end && !ShouldStop(); ++at) {
        const Model::Placement place = mPlaces[at];
        if (!mModel.LeavesRoom(place.cell, place.pattern)) {
            ++mCounters.deadEnds;
            continue;
        }
        Place(place.cell, place.pattern);
        solutions = Add(solutions, Below());
        mModel.TakeOut(place.cell);
    }
    mPlaces.resize(begin);
    return solutions;
}

// The solutions with the one tile of a kind on each cell of an orbit of the board's turns are as
// many for every cell of the orbit (a turn of the board carries one to another), so only the
// first cell of each orbit is searched.
std::int64_t Counting::All() {
    int single = -1;
    for (int kind = 0; kind < mModel.TheKinds().Count() && single < 0; ++kind) {
        if (mModel.TilesLeft(kind) == 1)
            single = kind;
    }
    if (mModel.Turns().empty() || single < 0) {
        mWeight = 1;
        return Below();
    }
    std::int64_t solutions = 0;
    for (const std::vector<int>& orbit : mBoard.Orbits(mModel.Turns().front())) {
        // The turns keep the fixed tiles: an orbit is fixed whole or not at all.
        if (!mModel.Fixed(orbit.front()))
            solutions = Add(solutions, OnOrbit(orbit, single));
    }
    return solutions;
}

// The solutions with the lone tile of the kind on the orbit's first cell, times the orbit's
// length.
std::int64_t Counting::OnOrbit(const std::vector<int>& orbit, int kind) {
    const auto length = static_cast<std::int64_t>(orbit.size());
    const int cell = orbit.front();
    mWeight = length;
    const std::size_t begin = mPlaces.size();
    Collect(cell);
    const std::size_t end = mPlaces.size();
    std::int64_t solutions = 0;
    for (std::size_t at = begin; at < end && !ShouldStop(); ++at) {
        const Pattern pattern = mPlaces[at].pattern;
        if (mModel.TheKinds().KindOf(pattern) != kind)
            continue;
        Place(cell, pattern);
        solutions = Add(solutions, Times(length, Below()));
        mModel.TakeOut(cell);
    }
    mPlaces.resize(begin);
    return solutions;
}

std::int64_t Counting::Unturned(const BoardTurn& turn, const std::vector<std::vector<int>>& orbits,
                                std::size_t next) {
    if (next == orbits.size())
        return 1;
    if (ShouldStop())
        return 0;
    const std::vector<int>& orbit = orbits[next];
    if (mModel.Fixed(orbit.front()))
        return Unturned(turn, orbits, next + 1);
    const std::size_t begin = mPlaces.size();
    Collect(orbit[0]);
    const std::size_t end = mPlaces.size();
    std::int64_t solutions = 0;
    const auto length = static_cast<int>(orbit.size());
    for (std::size_t at = begin; at < end; ++at) {
        const auto pattern = grid::EdgeKinds::FromBits(mPlaces[at].pattern);
        // Round the orbit the tile comes back to itself.
        if (pattern.Turned(length * turn.steps) != pattern)
            continue;
        int placed = 0;
        while (placed < length) {
            const Pattern turned = pattern.Turned(placed * turn.steps).Bits();
            const int cell = orbit[static_cast<std::size_t>(placed)];
            if (!mModel.Holds(cell, turned))
                break;
            Place(cell, turned);
            ++placed;
        }
        if (placed == length)
            solutions = Add(solutions, Unturned(turn, orbits, next + 1));
        while (placed > 0)
            mModel.TakeOut(orbit[static_cast<std::size_t>(--placed)]);
    }
    mPlaces.resize(begin);
    return solutions;
}

Ending Counting::Count(std::int64_t limit, Tally& tally) {
    mLimit = limit;
    mFound = 0;
    mStopped = false;
    const std::int64_t solutions = All();
    mCounters.solutions = mFound;
    tally = Tally{};
    if (mStopped || (limit > 0 && mFound >= limit)) {
        tally.solutions = limit > 0 && mFound >= limit ? limit : mFound;
        return mStopped ? mWatch.Cause() : Ending::Limit;
    }
    tally.solutions = solutions;
    for (const BoardTurn& turn : mModel.Turns()) {
        tally.unturned.push_back(Unturned(turn, mBoard.Orbits(turn), 0));
        if (mStopped) {
            tally.unturned.clear();
            return mWatch.Cause();
        }
    }
    return Ending::Complete;
}

Ending Counting::Find(const SolutionTest& wanted, std::vector<Pattern>& found) {
    found.clear();
    mWanted = &wanted;
    mWantedFound = &found;
    mLimit = 0;
    mStopped = false;
    All();
    mWanted = nullptr;
    mWantedFound = nullptr;
    mCounters.solutions = mFound;
    if (!found.empty())
        return Ending::Limit;
    return mStopped ? mWatch.Cause() : Ending::Complete;
}

} // namespace kortiva::solve
