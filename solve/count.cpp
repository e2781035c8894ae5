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

Counting::Counting(const Board& board, const Kinds& kinds, BorderRule border, StopRule stop)
    : mBoard(board), mModel(board, kinds, border), mWatch(std::move(stop)),
      mOrder(static_cast<std::size_t>(board.Size())), mOptions(Model::kMaxOptions) {
    std::iota(mOrder.begin(), mOrder.end(), 0);
    const auto& cells = board.Cells();
    std::sort(mOrder.begin(), mOrder.end(), [&](int one, int other) {
        const Cell a = cells[static_cast<std::size_t>(one)];
        const Cell b = cells[static_cast<std::size_t>(other)];
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
}

bool Counting::ShouldStop() {
    if (mStopped || (mLimit > 0 && mFound >= mLimit))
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
    const Kinds& kinds = mModel.TheKinds();
    int single = -1;
    for (int kind = 0; kind < kinds.Count() && single < 0; ++kind) {
        if (kinds.Tiles()[static_cast<std::size_t>(kind)] == 1)
            single = kind;
    }
    if (mBoard.Turns().empty() || single < 0) {
        mWeight = 1;
        return Below();
    }
    std::vector<bool> seen(static_cast<std::size_t>(mBoard.Size()));
    std::int64_t solutions = 0;
    for (const int cell : mOrder) {
        if (seen[static_cast<std::size_t>(cell)])
            continue;
        std::int64_t orbit = 1;
        seen[static_cast<std::size_t>(cell)] = true;
        for (const BoardTurn& turn : mBoard.Turns()) {
            const int image = turn.image[static_cast<std::size_t>(cell)];
            orbit += !seen[static_cast<std::size_t>(image)];
            seen[static_cast<std::size_t>(image)] = true;
        }
        mWeight = orbit;
        const std::size_t begin = mPlaces.size();
        Collect(cell);
        const std::size_t end = mPlaces.size();
        for (std::size_t at = begin; at < end && !ShouldStop(); ++at) {
            const Pattern pattern = mPlaces[at].pattern;
            if (kinds.KindOf(pattern) != single)
                continue;
            Place(cell, pattern);
            solutions = Add(solutions, Times(orbit, Below()));
            mModel.TakeOut(cell);
        }
        mPlaces.resize(begin);
    }
    return solutions;
}

std::int64_t Counting::Unturned(const BoardTurn& turn, const std::vector<std::vector<int>>& orbits,
                                std::size_t next) {
    if (next == orbits.size())
        return 1;
    if (ShouldStop())
        return 0;
    const std::vector<int>& orbit = orbits[next];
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
        return mStopped ? Ending::Stopped : Ending::Limit;
    }
    tally.solutions = solutions;
    for (const BoardTurn& turn : mBoard.Turns()) {
        // The orbits of the cells under this turn, each from its first cell in row order.
        std::vector<std::vector<int>> orbits;
        std::vector<bool> seen(static_cast<std::size_t>(mBoard.Size()));
        for (const int cell : mOrder) {
            if (seen[static_cast<std::size_t>(cell)])
                continue;
            std::vector<int>& orbit = orbits.emplace_back();
            for (int member = cell; !seen[static_cast<std::size_t>(member)];
                 member = turn.image[static_cast<std::size_t>(member)]) {
                seen[static_cast<std::size_t>(member)] = true;
                orbit.push_back(member);
            }
        }
        tally.unturned.push_back(Unturned(turn, orbits, 0));
        if (mStopped) {
            tally.unturned.clear();
            return Ending::Stopped;
        }
    }
    return Ending::Complete;
}

} // namespace kortiva::solve
