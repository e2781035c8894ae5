#include "solve/sharedcount.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace kortiva::solve {
namespace {

using Clock = std::chrono::steady_clock;

// Probes of each branch while the count is cut: enough to tell a large branch from a small one,
// where parts are to hold as much work as each other; threads take the branches as they come,
// and need only the largest cut first.
constexpr int kProbesToCut = 16;
constexpr int kProbesToCutForThreads = 4;
// Branches per thread and part: many more than threads, so that a thread that is done takes
// another while the others work, and no part holds most of the work.
constexpr std::size_t kBranchesPerShare = 64;
// The cut is drawn from these numbers on every machine, so that every part finds the same one.
constexpr std::uint64_t kCutSeed = 1;
constexpr auto kLookEvery = std::chrono::milliseconds(50);
// The placements that a search for any solution first allows each branch: some tens of
// milliseconds on side 8. 5,000 and 80,000, or four times as many for what a branch leaves, made
// the side-8 puzzles about as fast.
constexpr std::int64_t kFirstAllowance = 20000;
// After a stop, the probes that estimate the branches left take a tenth of the time counted, and
// no more than this.
constexpr auto kMostToEstimate = std::chrono::milliseconds(500);

// The cells that an estimate's paths count exactly once no more are empty: a third of the
// board, and no more than so many, which a path counts at once.
constexpr int kMostCountedBelow = 12;

int CountBelow(const Counting& counting) {
    return std::min(counting.Cells() / 3, kMostCountedBelow);
}

struct Piece {
    explicit Piece(Branch cut) : branch(std::move(cut)) {}

    Branch branch;
    SampleMean nodes;
    SampleMean solutions;
    bool last = false; // no branch below it: a dead end, or the board filled
};

void Sample(Counting& counting, Piece& piece, Random& random, int probes, int countBelow = 0) {
    for (int probe = 0; probe < probes; ++probe) {
        const ProbeResult result = counting.Probe(piece.branch, random, countBelow);
        piece.nodes.Add(result.nodes);
        piece.solutions.Add(result.solutions);
    }
}

// Cuts the count into at least `wanted` branches, where it has that many: the branch with the
// most work estimated is cut first. The branches come in the search's order, or with
// `largestFirst` those with the most work first.
std::vector<Piece> Cut(Counting& counting, std::size_t wanted, int probes,
                       bool largestFirst = true) {
    Random random(kCutSeed);
    std::vector<Piece> pieces;
    for (Branch& root : counting.Roots()) {
        pieces.emplace_back(std::move(root));
        Sample(counting, pieces.back(), random, probes);
    }
    while (pieces.size() < wanted) {
        auto largest = pieces.end();
        for (auto piece = pieces.begin(); piece != pieces.end(); ++piece) {
            if (!piece->last &&
                (largest == pieces.end() || piece->nodes.Mean() > largest->nodes.Mean()))
                largest = piece;
        }
        if (largest == pieces.end())
            break;
        std::vector<Branch> children = counting.Children(largest->branch);
        if (children.empty()) {
            largest->last = true;
            continue;
        }
        const auto at = largest - pieces.begin();
        pieces.erase(largest);
        std::vector<Piece> cut;
        for (Branch& child : children) {
            cut.emplace_back(std::move(child));
            Sample(counting, cut.back(), random, probes);
        }
        pieces.insert(pieces.begin() + at, std::make_move_iterator(cut.begin()),
                      std::make_move_iterator(cut.end()));
    }
    if (largestFirst)
        std::stable_sort(pieces.begin(), pieces.end(), [](const Piece& one, const Piece& other) {
            return one.nodes.Mean() > other.nodes.Mean();
        });
    return pieces;
}

// The pieces of part `part` (from 1), the largest first: each piece, the largest first, goes to
// the part with the least work so far.
std::vector<Piece> PartOf(std::vector<Piece> pieces, int part, int parts) {
    std::vector<double> work(static_cast<std::size_t>(parts));
    std::vector<Piece> mine;
    for (Piece& piece : pieces) {
        const auto least = std::min_element(work.begin(), work.end());
        *least += piece.nodes.Mean();
        if (least - work.begin() == part - 1)
            mine.push_back(std::move(piece));
    }
    return mine;
}

// Threads that work under one stop rule: each gets a rule of its own, whose progress calls tell
// the counters so far, and which stops it when the first rule says or when told to.
class Workers {
public:
    Workers(int jobs, const StopRule& stop)
        : mStop(stop), mCounters(static_cast<std::size_t>(jobs)),
          mHaltOne(static_cast<std::size_t>(jobs)) {}

    // Runs work(worker, rule) on each thread; while they run, calls look(counters of all) now and
    // then.
    template <class Work, class Look> void Run(Work&& work, Look&& look) {
        std::vector<std::thread> threads;
        for (std::size_t worker = 0; worker < mCounters.size(); ++worker)
            threads.emplace_back([&, worker] {
                work(static_cast<int>(worker), RuleFor(worker));
                std::lock_guard lock(mMutex);
                ++mFinished;
                mChanged.notify_all();
            });
        std::unique_lock lock(mMutex);
        while (mFinished < threads.size()) {
            mChanged.wait_for(lock, kLookEvery);
            if (mStop.interrupted && mStop.interrupted->load(std::memory_order_relaxed))
                Halt(Ending::Interrupted);
            look(Sum());
        }
        lock.unlock();
        for (std::thread& thread : threads)
            thread.join();
    }

    // Stops every thread at its next look at the clock; from any thread, the first cause stays.
    void Halt(Ending cause) {
        if (!mHalted.exchange(true))
            mCause = cause;
        for (std::atomic<bool>& halt : mHaltOne)
            halt = true;
    }
    // Stops one thread at its next look at the clock, and no other.
    void Halt(std::size_t worker) { mHaltOne[worker] = true; }
    bool Halted() const noexcept { return mHalted.load(); }
    Ending Cause() const noexcept { return mCause; }

private:
    StopRule RuleFor(std::size_t worker) {
        StopRule rule;
        rule.deadline = mStop.deadline;
        rule.interrupted = &mHaltOne[worker];
        // The first thread also tells the first rule's progress, as one search alone would.
        rule.progress = [this, worker](const Model& model, const Counters& counters) {
            std::lock_guard lock(mMutex);
            mCounters[worker] = counters;
            if (worker == 0 && mStop.progress)
                mStop.progress(model, counters);
        };
        return rule;
    }

    Counters Sum() const {
        Counters sum;
        for (const Counters& counters : mCounters)
            sum.Add(counters);
        return sum;
    }

    const StopRule& mStop;
    std::mutex mMutex;
    std::condition_variable mChanged;
    std::vector<Counters> mCounters;
    std::size_t mFinished = 0;
    std::atomic<bool> mHalted{false};
    std::vector<std::atomic<bool>> mHaltOne; // each thread's stop, set for all by Halt(cause)
    Ending mCause = Ending::Complete;
};

// The pieces' solutions: exact where a piece was counted whole, else what was counted and the
// estimate of its probes, which first probe the pieces left, each in turn, for `time`.
Estimate EstimateOf(Counting& counting, std::vector<Piece>& pieces,
                    const std::vector<SolutionCount>& counted,
                    const std::vector<std::uint8_t>& whole, Clock::duration time) {
    Random random(kCutSeed);
    const Clock::time_point end = Clock::now() + time;
    const bool left = std::find(whole.begin(), whole.begin() + std::ssize(pieces), 0) !=
                      whole.begin() + std::ssize(pieces);
    while (left && Clock::now() < end) {
        for (std::size_t at = 0; at < pieces.size(); ++at) {
            if (!whole[at])
                Sample(counting, pieces[at], random, 1, CountBelow(counting));
        }
    }
    EstimateSum sum;
    for (std::size_t at = 0; at < pieces.size(); ++at) {
        if (whole[at])
            sum.AddExact(static_cast<double>(counted[at]));
        else
            sum.Add(pieces[at].solutions, static_cast<double>(counted[at]),
                    pieces[at].nodes.Mean());
    }
    return sum.Result();
}

// The counts of the turns are small beside the whole: each goes to one part.
std::vector<std::size_t> TurnsOfPart(std::size_t turns, const CountShare& share) {
    std::vector<std::size_t> mine;
    for (std::size_t turn = 0; turn < turns; ++turn) {
        if (static_cast<int>(turn % static_cast<std::size_t>(share.parts)) == share.part - 1)
            mine.push_back(turn);
    }
    return mine;
}

// FNV-1a, 64 bits: a name for a count, not a guard against forgery.
class Fingerprint {
public:
    void Add(std::int64_t value) noexcept {
        for (int byte = 0; byte < 8; ++byte) {
            mHash ^= static_cast<std::uint64_t>(value >> (8 * byte)) & 0xFF;
            mHash *= 0x100000001B3u;
        }
    }
    std::string Hex() const {
        char text[17];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(mHash));
        return text;
    }

private:
    std::uint64_t mHash = 0xCBF29CE484222325u;
};

} // namespace

std::string CountKey(const Puzzle& puzzle) {
    Fingerprint key;
    // The cut's own figures: another cut makes other parts.
    key.Add(kProbesToCut);
    key.Add(static_cast<std::int64_t>(kBranchesPerShare));
    key.Add(static_cast<std::int64_t>(kCutSeed));
    key.Add(puzzle.border == BorderRule::Plain);
    for (const Cell& cell : puzzle.board.Cells()) {
        key.Add(cell.column);
        key.Add(cell.row);
    }
    for (int kind = 0; kind < puzzle.kinds.Count(); ++kind) {
        key.Add(puzzle.kinds.Upright(kind));
        key.Add(puzzle.kinds.Tiles()[static_cast<std::size_t>(kind)]);
    }
    for (const FixedTile& tile : puzzle.fixed) {
        key.Add(tile.cell);
        key.Add(tile.pattern);
    }
    if (puzzle.barred) {
        key.Add(puzzle.barred->cell);
        key.Add(puzzle.barred->pattern);
    }
    return key.Hex();
}

Ending CountShared(const Puzzle& puzzle, const CountShare& share, const StopRule& stop,
                   const ProgressCall& progress, SharedCount& result) {
    const Clock::time_point start = Clock::now();
    result = SharedCount{};
    Counting cutter(puzzle.board, puzzle.kinds, puzzle.border, StopRule{}, puzzle.fixed,
                    puzzle.barred);
    // Every part cuts the count alike, whatever its threads.
    const std::size_t shares = static_cast<std::size_t>(share.parts > 1 ? share.parts : share.jobs);
    std::vector<Piece> pieces = PartOf(Cut(cutter, shares > 1 ? kBranchesPerShare * shares : 1,
                                           share.parts > 1 ? kProbesToCut : kProbesToCutForThreads),
                                       share.part, share.parts);
    const std::vector<std::size_t> turns = TurnsOfPart(cutter.Turns().size(), share);
    const std::size_t tasks = pieces.size() + turns.size();
    std::vector<SolutionCount> counted(pieces.size());
    std::vector<std::uint8_t> whole(tasks); // one byte each: threads write them apart
    result.tally.unturned.assign(cutter.Turns().size(), 0);
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> done{0};
    std::vector<Counters> figures(static_cast<std::size_t>(share.jobs));
    Workers workers(share.jobs, stop);
    workers.Run(
        [&](int worker, StopRule rule) {
            Counting counting(puzzle.board, puzzle.kinds, puzzle.border, std::move(rule),
                              puzzle.fixed, puzzle.barred);
            for (std::size_t task = next++; task < tasks; task = next++) {
                const Ending ending = task < pieces.size()
                                          ? counting.CountBranch(pieces[task].branch, counted[task])
                                          : counting.CountUnturned(
                                                turns[task - pieces.size()],
                                                result.tally.unturned[turns[task - pieces.size()]]);
                if (Stopped(ending))
                    break;
                whole[task] = 1;
                ++done;
            }
            figures[static_cast<std::size_t>(worker)] = counting.Figures();
        },
        [&](const Counters& sum) {
            if (share.limit > 0 && sum.solutions >= static_cast<SolutionCount>(share.limit))
                workers.Halt(Ending::Limit);
            if (progress)
                progress({sum.solutions, done.load(), tasks});
        });
    for (const Counters& counters : figures)
        result.figures.Add(counters);
    for (const SolutionCount count : counted)
        result.tally.solutions = AddCounts(result.tally.solutions, count);
    const bool complete =
        std::all_of(whole.begin(), whole.end(), [](std::uint8_t is) { return is != 0; });
    const bool reached =
        share.limit > 0 && result.tally.solutions >= static_cast<SolutionCount>(share.limit);
    const bool probe = !complete && !reached && workers.Cause() != Ending::Interrupted;
    result.estimate =
        EstimateOf(cutter, pieces, counted, whole,
                   probe ? std::min<Clock::duration>(kMostToEstimate, (Clock::now() - start) / 10)
                         : Clock::duration::zero());
    if (reached) {
        result.tally.solutions = static_cast<SolutionCount>(share.limit);
        result.tally.unturned.clear();
        return Ending::Limit;
    }
    if (complete)
        return Ending::Complete;
    result.tally.unturned.clear();
    return workers.Halted() ? workers.Cause() : Ending::TimeLimit;
}

SharedFind::SharedFind(const Puzzle& puzzle, int jobs) : mPuzzle(puzzle), mJobs(jobs) {
    Counting cutter(puzzle.board, puzzle.kinds, puzzle.border, StopRule{}, puzzle.fixed,
                    puzzle.barred);
    // In the search's order: the first solution in them is the first of the search on one thread.
    for (Piece& piece :
         Cut(cutter, jobs > 1 ? kBranchesPerShare * static_cast<std::size_t>(jobs) : 1,
             kProbesToCutForThreads, false))
        mBranches.push_back(std::move(piece.branch));
}

Ending SharedFind::Each(const Look& look, const StopRule& stop, Counters& figures,
                        std::size_t& endedAt) {
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> done{0};
    // The first branch in the cut's order that ended the search, and the branch each thread
    // looks in: threads go on only in the branches before it.
    std::mutex endMutex;
    endedAt = mBranches.size();
    std::vector<std::size_t> lookingIn(static_cast<std::size_t>(mJobs), mBranches.size());
    std::vector<Counters> counters(static_cast<std::size_t>(mJobs));
    Workers workers(mJobs, stop);
    workers.Run(
        [&](int worker, StopRule rule) {
            const auto me = static_cast<std::size_t>(worker);
            Counting counting(mPuzzle.board, mPuzzle.kinds, mPuzzle.border, std::move(rule),
                              mPuzzle.fixed, mPuzzle.barred);
            for (std::size_t at = next++; at < mBranches.size(); at = next++) {
                {
                    std::lock_guard lock(endMutex);
                    if (at > endedAt)
                        break;
                    lookingIn[me] = at;
                }
                const Ending ending = look(counting, mBranches[at], at);
                if (ending == Ending::Limit) {
                    std::lock_guard lock(endMutex);
                    if (at < endedAt) {
                        endedAt = at;
                        for (std::size_t other = 0; other < lookingIn.size(); ++other) {
                            if (lookingIn[other] > at)
                                workers.Halt(other);
                        }
                    }
                }
                if (ending != Ending::Complete)
                    break;
                ++done;
            }
            counters[me] = counting.Figures();
        },
        [](const Counters&) {});
    for (const Counters& more : counters)
        figures.Add(more);
    if (endedAt < mBranches.size())
        return Ending::Limit;
    if (done == mBranches.size())
        return Ending::Complete;
    return workers.Halted() ? workers.Cause() : Ending::TimeLimit;
}

Ending SharedFind::Find(const Counting::SolutionTest& wanted, const StopRule& stop,
                        std::vector<Pattern>& found, Counters& figures) {
    struct Queued {
        Branch branch;
        std::int64_t placements; // its allowance
    };
    std::deque<Queued> queue;
    for (const Branch& branch : mBranches)
        queue.push_back({branch, kFirstAllowance});
    std::mutex mutex;
    std::condition_variable changed;
    int looking = 0; // threads in a branch, which may queue what they leave
    Ending ending = Ending::Complete;
    found.clear();
    std::vector<Counters> counters(static_cast<std::size_t>(mJobs));
    Workers workers(mJobs, stop);
    workers.Run(
        [&](int worker, StopRule rule) {
            Counting counting(mPuzzle.board, mPuzzle.kinds, mPuzzle.border, std::move(rule),
                              mPuzzle.fixed, mPuzzle.barred);
            std::unique_lock lock(mutex);
            for (;;) {
                changed.wait(lock, [&] {
                    return ending != Ending::Complete || !queue.empty() || looking == 0;
                });
                if (ending != Ending::Complete || queue.empty())
                    break;
                Queued next = std::move(queue.front());
                queue.pop_front();
                ++looking;
                lock.unlock();
                Counting::Allowance allowance{next.placements, {}};
                std::vector<Pattern> mine;
                const Ending looked = counting.Find(wanted, mine, &next.branch, &allowance);
                lock.lock();
                --looking;
                if (looked != Ending::Complete && ending == Ending::Complete) {
                    ending = looked;
                    if (looked == Ending::Limit) {
                        found = std::move(mine);
                        for (std::size_t other = 0; other < counters.size(); ++other)
                            workers.Halt(other);
                    }
                }
                for (Branch& rest : allowance.rest)
                    queue.push_back({std::move(rest), 2 * next.placements});
                changed.notify_all();
            }
            counters[static_cast<std::size_t>(worker)] = counting.Figures();
        },
        [](const Counters&) {});
    for (const Counters& more : counters)
        figures.Add(more);
    return Stopped(ending) && workers.Halted() ? workers.Cause() : ending;
}

Ending EstimateSolutions(const Puzzle& puzzle, int jobs, std::int64_t probes, std::uint64_t seed,
                         const StopRule& stop, Estimate& estimate) {
    Counting cutter(puzzle.board, puzzle.kinds, puzzle.border, StopRule{}, puzzle.fixed,
                    puzzle.barred);
    std::vector<Piece> pieces =
        Cut(cutter, kBranchesPerShare * static_cast<std::size_t>(jobs), kProbesToCut);
    const std::int64_t rounds =
        probes > 0 ? std::max<std::int64_t>(1, probes / std::ssize(pieces)) : 0;
    Workers workers(jobs, stop);
    workers.Run(
        [&](int worker, const StopRule& rule) {
            Counting counting(puzzle.board, puzzle.kinds, puzzle.border, StopRule{}, puzzle.fixed,
                              puzzle.barred);
            Random random(seed + static_cast<std::uint64_t>(worker));
            for (std::int64_t round = 0; rounds == 0 || round < rounds; ++round) {
                if (rule.interrupted->load(std::memory_order_relaxed) ||
                    (rule.deadline && Clock::now() >= *rule.deadline))
                    break;
                for (std::size_t at = static_cast<std::size_t>(worker); at < pieces.size();
                     at += static_cast<std::size_t>(jobs))
                    Sample(counting, pieces[at], random, 1, CountBelow(counting));
            }
        },
        [](const Counters&) {});
    EstimateSum sum;
    for (const Piece& piece : pieces)
        sum.Add(piece.solutions, 0, piece.nodes.Mean());
    estimate = sum.Result();
    return workers.Halted() ? workers.Cause() : Ending::Complete;
}

} // namespace kortiva::solve
