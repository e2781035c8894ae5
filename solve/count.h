#pragma once

#include "solve/board.h"
#include "solve/domains.h"
#include "solve/kinds.h"
#include "solve/model.h"
#include "solve/number.h"
#include "solve/random.h"
#include "solve/stop.h"

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace kortiva::solve {

struct Tally {
    SolutionCount solutions = 0;
    // Of those, how many each turn of the board that keeps the fixed tiles and the barred
    // placement (Model::Turns()) maps onto themselves.
    std::vector<SolutionCount> unturned;

    // Solutions told apart only as far as turning the whole board cannot make them alike.
    SolutionCount UpToTurning() const noexcept;
};

// A piece of a count's work: the tiles placed on the way to it, and how many solutions each one
// found below it stands for.
struct Branch {
    std::vector<Model::Placement> placed;
    int weight = 1;
};

// Knuth's estimate from one random path down a branch: each step multiplies by the number of
// ways that it could have taken, so that the mean over many paths is the number of nodes below
// the branch (the work of counting it) and of its solutions.
struct ProbeResult {
    double nodes = 0;
    double solutions = 0;
};

// Counts solutions depth first, each pattern tried once: a cell that can hold one pattern first,
// then a tile that is the last of its kind in each of its places or the cell that can hold the
// fewest patterns, as NextPlaces chooses; looking for one solution, it chooses from what each
// cell can hold kept arc consistent (Domains), and turns back where the tiles left cannot each
// have a cell of their own. On a board that turns onto itself, one tile is searched on one cell of
// each orbit of the turns only. Then, for each turn, the solutions that it leaves unchanged are
// counted by filling whole orbits of cells at once. The work comes in branches, which can be
// counted apart and added.
class Counting {
public:
    Counting(const Board& board, const Kinds& kinds, BorderRule border, StopRule stop,
             std::span<const FixedTile> fixed = {}, std::optional<FixedTile> barred = std::nullopt);

    // Two solutions differ when some cell holds a different pattern. Stops at `limit` (0: none);
    // then, and when stopped, `tally.solutions` is a lower bound and `tally.unturned` empty.
    Ending Count(std::int64_t limit, Tally& tally);

    using SolutionTest = std::function<bool(const std::vector<Pattern>& solution)>;
    // How far a search within a branch may go: once it has placed so many tiles, it stops and
    // gives the branches that it has not looked in, in the search's order; none when it looked
    // through its whole branch.
    struct Allowance {
        std::int64_t placements = 0;
        std::vector<Branch> rest;
    };
    // Looks for a solution that `wanted` takes, within the branch or in the whole search, and
    // gives the first one in `found`: Ending::Limit when there is one, Ending::Complete when
    // there is none (with an allowance, none as far as it looked). Where the board turns onto
    // itself the whole search sees at least one solution of each set that the turns carry onto
    // each other. An allowance needs a branch.
    Ending Find(const SolutionTest& wanted, std::vector<Pattern>& found,
                const Branch* within = nullptr, Allowance* allowance = nullptr);

    // The branches that the count starts from: the whole search, or on a board that turns onto
    // itself, a lone tile on the first cell of each orbit in each way that it can stand there.
    std::vector<Branch> Roots();
    // The branches one step further down: the placements that the search tries next. None at a
    // dead end or where the branch fills the board.
    std::vector<Branch> Children(const Branch& branch);
    // Adds the solutions below the branch, each times its weight, to `solutions`.
    Ending CountBranch(const Branch& branch, SolutionCount& solutions);
    // Adds the solutions that the turn (an index into Turns()) maps onto themselves to `kept`.
    Ending CountUnturned(std::size_t turn, SolutionCount& kept);
    // Once no more than `countBelow` cells are empty, the path counts what is below it: the
    // last steps, where most paths die and a few find many solutions, then add nothing to the
    // estimate's spread.
    ProbeResult Probe(const Branch& branch, Random& random, int countBelow = 0);

    const Counters& Figures() const noexcept { return mCounters; }
    int Cells() const noexcept { return mModel.Size(); }
    // The turns of the board that solutions are told apart up to: those that keep the fixed
    // tiles and the barred placement.
    const std::vector<BoardTurn>& Turns() const noexcept { return mModel.Turns(); }

private:
    SolutionCount Below();
    // Appends the placements to try next to mPlaces: the patterns of the cell that can hold the
    // fewest, or the places of a lone tile (the last of its kind) that has fewer, or with
    // `loneFirst` the lone tile with the fewest places wherever no cell can hold only one
    // pattern. False at a dead end.
    bool NextPlaces(bool loneFirst = false);
    // Drops the placements to try from `begin` on that would leave a neighbour nothing to hold.
    void DropBlocked(std::size_t begin);
    SolutionCount Unturned(const BoardTurn& turn, const std::vector<std::vector<int>>& orbits,
                           std::size_t next);
    bool ShouldStop();
    // Whether the search has placed as many tiles as its allowance lets it.
    bool Spent() const noexcept { return mAllowance && mCounters.placements >= mAllowanceEnd; }
    // Adds the patterns that the cell can hold to the places to try.
    void Collect(int cell);
    void Place(int cell, Pattern pattern);
    void Enter(const Branch& branch);
    void Leave(const Branch& branch);

    const Board& mBoard;
    Model mModel;
    Domains mDomains;
    // Whether Below chooses from mDomains and keeps them: looking for one solution, where they
    // spare most dead ends. A count lists many solutions, and there they cost more than they spare.
    bool mNarrowing = false;
    StopWatch mWatch;
    Counters mCounters;
    SolutionCount mLimit = 0;
    SolutionCount mFound = 0;
    int mWeight = 1; // the solutions that each one found stands for
    bool mStopped = false;
    Allowance* mAllowance = nullptr;
    std::int64_t mAllowanceEnd = 0;
    const Branch* mWithin = nullptr;
    std::vector<Model::Placement> mPath; // placed below the branch, on the way to here
    const SolutionTest* mWanted = nullptr;
    std::vector<Pattern>* mWantedFound = nullptr;
    std::vector<Model::Placement> mPlaces; // to try, a range for each level of the search
    std::vector<Pattern> mOptions;         // room for one cell's options
};

} // namespace kortiva::solve
