/*
 * Counts the fillings of a board, finds one that passes a test, or estimates their number, by one
 * depth-first search that places and takes out tiles in a single shared Model. Roots and Children
 * split the work into branches; Enter replays a branch's tiles, Below searches under them and
 * Leave takes them out again. NextPlaces pushes the placements to try onto mPlaces, a stack that
 * every level cuts back to where it found it. Find runs the same search with Domains switched on,
 * and Unturned is a separate search that fills whole orbits.
 */
#include "solve/count.h"

#include "solve/choice.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace kortiva::solve {

SolutionCount Tally::UpToTurning() const noexcept {
    // Burnside's lemma: the mean over the turns, none included, of the solutions each keeps.
    SolutionCount kept = solutions;
    // With 10 solutions and a single turn that keeps 2 of them, this gives (10 + 2) / 2 = 6. With
    // no turns listed, the result is the plain number of solutions.
    for (const SolutionCount count : unturned)
        kept = AddCounts(kept, count);
    return kept / (unturned.size() + 1);
}

// The board is held by reference and must outlive the object. The domains are built from the
// model, so mModel has to stay declared before mDomains.
Counting::Counting(const Board& board, const Kinds& kinds, BorderRule border, StopRule stop,
                   std::span<const FixedTile> fixed, std::optional<FixedTile> barred)
    : mBoard(board), mModel(board, kinds, border, fixed, barred), mDomains(mModel),
      mWatch(std::move(stop)), mOptions(Model::kMaxOptions) {}

bool Counting::ShouldStop() {
    // Reaching the limit or finding the wanted solution ends the search without setting mStopped,
    // which is kept for the watch: the callers read it to tell a finished search from an
    // interrupted one.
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
    // mOptions has room for one cell only and the next call overwrites it, so the patterns are
    // copied to mPlaces, where they last while deeper levels run.
    const int count = mModel.Options(cell, mOptions.data());
    for (int option = 0; option < count; ++option)
        mPlaces.push_back({cell, mOptions[static_cast<std::size_t>(option)]});
}

bool Counting::NextPlaces(bool loneFirst) {
    const CellChoice choice =
        mNarrowing ? mDomains.FewestOptions() : FewestOptions(mModel, nullptr, Ties::FirstOnBoard);
    // A lone tile is placed instead in each of its places: every solution holds it in exactly
    // one of them.
    const int fewerThan = loneFirst ? std::numeric_limits<int>::max() : choice.options;
    // A cell with one option is forced and one with none is a dead end, so neither is worth the
    // search for a lone tile; kind -1 then leaves the choice to the cell.
    Model::KindChoice lone{-1, 0};
    if (choice.options > 1)
        lone = mNarrowing ? mDomains.FewestPlaces(fewerThan) : mModel.FewestPlaces(fewerThan);
    // A lone tile with no place left is as dead an end as a cell with no options. Nothing has been
    // pushed onto mPlaces at this point.
    if (choice.options == 0 || (lone.kind >= 0 && lone.places == 0)) {
        ++mCounters.deadEnds;
        return false;
    }
    if (lone.kind >= 0 && mNarrowing)
        mDomains.Places(lone.kind, mPlaces);
    else if (lone.kind >= 0)
        mModel.Places(lone.kind, mPlaces);
    else if (mNarrowing)
        mDomains.Options(choice.cell, mPlaces);
    else
        Collect(choice.cell);
    return true;
}

void Counting::DropBlocked(std::size_t begin) {
    const auto blocked = [&](const Model::Placement& place) {
        return !mModel.LeavesRoom(place.cell, place.pattern);
    };
    mPlaces.erase(std::remove_if(mPlaces.begin() + static_cast<std::ptrdiff_t>(begin),
                                 mPlaces.end(), blocked),
                  mPlaces.end());
}

SolutionCount Counting::Below() {
    if (mModel.PlacedCount() == mModel.Size()) {
        // mFound grows by the branch's weight, while the value returned counts each solution once
        // and CountBranch multiplies it. With weight 6 and two solutions below, mFound rises by
        // 12, Below returns 2 and CountBranch adds 12.
        mFound = AddCounts(mFound, static_cast<SolutionCount>(mWeight));
        if (mWanted && (*mWanted)(mModel.Placements()))
            *mWantedFound = mModel.Placements();
        return 1;
    }
    if (ShouldStop())
        return 0;
    const std::size_t begin = mPlaces.size();
    // Counting every solution, the lone tile first spares a quarter of the placements of side-3
    // bags. Looking for one solution it made side-5 puzzles slower, one of them fifty times; and
    // the cut and the estimate's paths keep the other rule, under which the estimate's spread is
    // smaller.
    if (!NextPlaces(mWanted == nullptr))
        return 0;
    const std::size_t end = mPlaces.size();
    SolutionCount solutions = 0;
    std::size_t at = begin;
    for (; at < end && !ShouldStop() && !Spent(); ++at) {
        // Copied, not referenced: the levels below append to mPlaces and may move its storage.
        const Model::Placement place = mPlaces[at];
        // The narrowed sets hold no placement that leaves a neighbour nothing.
        if (!mNarrowing && !mModel.LeavesRoom(place.cell, place.pattern)) {
            ++mCounters.deadEnds;
            continue;
        }
        Place(place.cell, place.pattern);
        mPath.push_back(place);
        if (!mNarrowing || (mDomains.Place(place.cell, place.pattern) && mDomains.Matched()))
            solutions = AddCounts(solutions, Below());
        else
            ++mCounters.deadEnds;
        mPath.pop_back();
        // Restore follows each placement, even one that the domains refused, and comes before the
        // tile leaves the model: the reverse of the order in which the two were changed.
        if (mNarrowing)
            mDomains.Restore();
        mModel.TakeOut(place.cell);
        // What the search left below this placement, the levels below have given.
        if (Spent()) {
            // Stepping past this placement keeps it out of the rest; listing it again would search
            // the same ground twice.
            ++at;
            break;
        }
    }
    // Deeper levels return first and so list their leftovers first, which keeps the search's
    // order. Each leftover is the starting branch with its weight, the path down to this level and
    // one untried placement.
    for (; Spent() && at < end; ++at) {
        mAllowance->rest.push_back(*mWithin);
        std::vector<Model::Placement>& placed = mAllowance->rest.back().placed;
        placed.insert(placed.end(), mPath.begin(), mPath.end());
        placed.push_back(mPlaces[at]);
    }
    mPlaces.resize(begin);
    return solutions;
}

void Counting::Enter(const Branch& branch) {
    for (const Model::Placement& place : branch.placed)
        Place(place.cell, place.pattern);
    // Leave does not reset the weight: CountBranch still reads it after the tiles are out.
    mWeight = branch.weight;
}

void Counting::Leave(const Branch& branch) {
    for (auto place = branch.placed.rbegin(); place != branch.placed.rend(); ++place)
        mModel.TakeOut(place->cell);
}

// The solutions with the one tile of a kind on each cell of an orbit of the board's turns are as
// many for every cell of the orbit (a turn of the board carries one to another), so only the
// first cell of each orbit is searched, and each solution found there stands for the orbit's
// length.
std::vector<Branch> Counting::Roots() {
    // Exactly one tile must be left of the kind: it then lies on one cell in each solution, so no
    // solution turns up under two orbits.
    int single = -1;
    for (int kind = 0; kind < mModel.TheKinds().Count() && single < 0; ++kind) {
        if (mModel.TilesLeft(kind) == 1)
            single = kind;
    }
    if (mModel.Turns().empty() || single < 0)
        return {Branch{}};
    std::vector<Branch> roots;
    // Relies on the powers of the first turn being all the turns. On a hexagon of side 2 turned by
    // one sixth, the six outer cells make one orbit of weight 6 and the middle one of weight 1.
    for (const std::vector<int>& orbit : mBoard.Orbits(mModel.Turns().front())) {
        // The turns keep the fixed tiles: an orbit is fixed whole or not at all.
        if (mModel.Fixed(orbit.front()))
            continue;
        const std::size_t begin = mPlaces.size();
        Collect(orbit.front());
        for (std::size_t at = begin; at < mPlaces.size(); ++at) {
            if (mModel.TheKinds().KindOf(mPlaces[at].pattern) == single)
                roots.push_back({{mPlaces[at]}, static_cast<int>(orbit.size())});
        }
        mPlaces.resize(begin);
    }
    return roots;
}

// The children keep the branch's weight and split its solutions without overlap, so counting all
// of them gives the same sum as counting the branch, unless it already fills the board and has
// none.
std::vector<Branch> Counting::Children(const Branch& branch) {
    std::vector<Branch> children;
    Enter(branch);
    const std::size_t begin = mPlaces.size();
    if (mModel.PlacedCount() < mModel.Size() && NextPlaces()) {
        DropBlocked(begin);
        for (std::size_t at = begin; at < mPlaces.size(); ++at) {
            children.push_back(branch);
            children.back().placed.push_back(mPlaces[at]);
        }
    }
    mPlaces.resize(begin);
    Leave(branch);
    return children;
}

Ending Counting::CountBranch(const Branch& branch, SolutionCount& solutions) {
    Enter(branch);
    // The domains are reset only after Enter has placed the branch's tiles. Where that or the
    // matching fails, the branch holds no solution and is not searched.
    const SolutionCount below =
        !mNarrowing || (mDomains.Reset() && mDomains.Matched()) ? Below() : 0;
    Leave(branch);
    solutions = AddCounts(solutions, MultiplyCounts(below, static_cast<SolutionCount>(mWeight)));
    mCounters.solutions = mFound;
    return mStopped ? mWatch.Cause() : Ending::Complete;
}

ProbeResult Counting::Probe(const Branch& branch, Random& random, int countBelow) {
    Enter(branch);
    ProbeResult estimate;
    // Starting from weight 6 with 3 ways and then 2, the nodes add up as 6 + 18 + 36 = 60, and a
    // full board there gives 36 solutions. A path that dies leaves the solutions at 0 and still
    // belongs in the mean.
    double ways = branch.weight;
    std::vector<int> path;
    for (;;) {
        estimate.nodes += ways;
        if (mModel.Size() - mModel.PlacedCount() <= countBelow) {
            const std::int64_t before = mCounters.placements;
            estimate.solutions = ways * static_cast<double>(Below());
            estimate.nodes += ways * static_cast<double>(mCounters.placements - before);
            break;
        }
        const std::size_t begin = mPlaces.size();
        if (!NextPlaces())
            break;
        // Blocked placements go before the ways are counted, so the factor matches the choices
        // that the draw is really made from.
        DropBlocked(begin);
        const std::size_t count = mPlaces.size() - begin;
        if (count == 0)
            break;
        const Model::Placement place = mPlaces[begin + random.Below(count)];
        mPlaces.resize(begin);
        ways *= static_cast<double>(count);
        Place(place.cell, place.pattern);
        path.push_back(place.cell);
    }
    for (auto cell = path.rbegin(); cell != path.rend(); ++cell)
        mModel.TakeOut(*cell);
    Leave(branch);
    return estimate;
}

// Chooses a tile for the first cell of each orbit and lets the turn dictate the others. Past the
// last orbit the board is full, which makes one solution.
SolutionCount Counting::Unturned(const BoardTurn& turn, const std::vector<std::vector<int>>& orbits,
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
    SolutionCount solutions = 0;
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
            // Asked afresh for each cell, since tiles of the same orbit can be neighbours. If one
            // does not fit, only those already placed are taken out below.
            if (!mModel.Holds(cell, turned))
                break;
            Place(cell, turned);
            ++placed;
        }
        if (placed == length)
            solutions = AddCounts(solutions, Unturned(turn, orbits, next + 1));
        while (placed > 0)
            mModel.TakeOut(orbit[static_cast<std::size_t>(--placed)]);
    }
    mPlaces.resize(begin);
    return solutions;
}

Ending Counting::CountUnturned(std::size_t turn, SolutionCount& kept) {
    const BoardTurn& boardTurn = mModel.Turns()[turn];
    kept = AddCounts(kept, Unturned(boardTurn, mBoard.Orbits(boardTurn), 0));
    return mStopped ? mWatch.Cause() : Ending::Complete;
}

Ending Counting::Count(std::int64_t limit, Tally& tally) {
    mLimit = static_cast<SolutionCount>(limit);
    mFound = 0;
    mStopped = false;
    tally = Tally{};
    for (const Branch& root : Roots()) {
        if (ShouldStop())
            break;
        CountBranch(root, tally.solutions);
    }
    if (mStopped || (limit > 0 && mFound >= mLimit)) {
        // Weights can carry mFound past the limit: with limit 10 and weight 6 it goes from 6 to
        // 12, and 10 is reported. The watch's cause takes precedence over Ending::Limit.
        tally.solutions = limit > 0 && mFound >= mLimit ? mLimit : mFound;
        return mStopped ? mWatch.Cause() : Ending::Limit;
    }
    tally.unturned.assign(mModel.Turns().size(), 0);
    for (std::size_t turn = 0; turn < tally.unturned.size(); ++turn) {
        if (Stopped(CountUnturned(turn, tally.unturned[turn]))) {
            // A partly counted turn would spoil the mean in UpToTurning, so the whole list goes.
            tally.unturned.clear();
            return mWatch.Cause();
        }
    }
    return Ending::Complete;
}

Ending Counting::Find(const SolutionTest& wanted, std::vector<Pattern>& found, const Branch* within,
                      Allowance* allowance) {
    // Must be empty before the search, since ShouldStop takes anything in it as the solution
    // found.
    found.clear();
    mAllowance = allowance;
    mWithin = within;
    if (allowance) {
        allowance->rest.clear();
        // The counter runs on over the object's lifetime, so the end is set relative to it.
        // Enter's replay of the branch's own tiles counts towards the allowance too.
        mAllowanceEnd = mCounters.placements + allowance->placements;
    }
    mWanted = &wanted;
    mWantedFound = &found;
    mNarrowing = true;
    mLimit = 0;
    mStopped = false;
    for (const Branch& root : within ? std::vector<Branch>{*within} : Roots()) {
        if (ShouldStop())
            break;
        SolutionCount ignored = 0;
        CountBranch(root, ignored);
    }
    // These point to the caller's objects and must not outlast the call; with narrowing off, later
    // counts and probes choose from the model again.
    mWanted = nullptr;
    mWantedFound = nullptr;
    mNarrowing = false;
    mAllowance = nullptr;
    if (!found.empty())
        return Ending::Limit;
    return mStopped ? mWatch.Cause() : Ending::Complete;
}

} // namespace kortiva::solve
