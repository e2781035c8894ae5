#include "solve/count.h"

#include "solve/choice.h"

#include "solve/random.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <utility>

namespace kortiva::solve {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::int64_t kCheckEvery = 1024;
constexpr auto kProgressEvery = std::chrono::milliseconds(100);
// The cache starts small and doubles while it fills, up to this many entries (24 bytes each).
constexpr std::size_t kFirstCacheSize = std::size_t{1} << 12;
constexpr std::size_t kLargestCacheSize = std::size_t{1} << 18;
// Entries looked at for a key before one is overwritten.
constexpr std::size_t kProbes = 4;
// States with fewer empty cells are not kept: searching them again costs less than keeping them.
constexpr int kLeastKept = 10;
constexpr std::int64_t kMost = std::numeric_limits<std::int64_t>::max();

std::int64_t Add(std::int64_t one, std::int64_t other) {
    return one > kMost - other ? kMost : one + other;
}

std::int64_t Times(std::int64_t one, std::int64_t other) {
    return other != 0 && one > kMost / other ? kMost : one * other;
}

std::uint64_t Mix(std::uint64_t value) {
    value ^= value >> 33;
    value *= 0xFF51AFD7ED558CCDu;
    value ^= value >> 33;
    value *= 0xC4CEB9FE1A85EC53u;
    return value ^ (value >> 33);
}

} // namespace

Counting::Counting(const Board& board, const Kinds& kinds, BorderRule border, StopRule stop)
    : mBoard(board), mModel(board, kinds, border), mStop(std::move(stop)),
      mOrder(static_cast<std::size_t>(board.Size())) {
    std::iota(mOrder.begin(), mOrder.end(), 0);
    const auto& cells = board.Cells();
    std::sort(mOrder.begin(), mOrder.end(), [&](int one, int other) {
        const Cell a = cells[static_cast<std::size_t>(one)];
        const Cell b = cells[static_cast<std::size_t>(other)];
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    Random random(0x4B6F72746976u);
    mKindKeys.resize(static_cast<std::size_t>(2 * (kinds.Count() + 1)));
    for (std::uint64_t& key : mKindKeys)
        key = random.Next();
    mCellKeys.resize(static_cast<std::size_t>(board.Size()));
    for (std::uint64_t& key : mCellKeys)
        key = random.Next();
    for (int cell = 0; cell < board.Size(); ++cell)
        Account(cell, true);
    mNextProgress = Clock::now() + kProgressEvery;
}

bool Counting::ShouldStop() {
    if (mStopped || (mLimit > 0 && mFound >= mLimit))
        return true;
    if (mStop.interrupted && mStop.interrupted->load(std::memory_order_relaxed))
        return mStopped = true;
    if (mCounters.placements < mNextCheck)
        return false;
    mNextCheck = mCounters.placements + kCheckEvery;
    const Clock::time_point now = Clock::now();
    if (mStop.progress && now >= mNextProgress) {
        mNextProgress = now + kProgressEvery;
        mCounters.solutions = mFound;
        mStop.progress(mModel, mCounters);
    }
    mStopped = mStop.deadline && now >= *mStop.deadline;
    return mStopped;
}

// A cell's share of the state: where it is and what it must hold, while it is empty and
// something demands anything of it.
void Counting::Account(int cell, bool in) {
    const Pattern demand = mModel.Demand(cell);
    if (mModel.Placed(cell) != 0 || demand == 0)
        return;
    const std::uint64_t term = static_cast<std::uint64_t>(cell) << 12 | demand;
    const std::uint64_t key = Mix(term);
    const std::uint64_t check = Mix(term ^ 0x5DEECE66Du);
    mBoundaryKey += in ? key : 0 - key;
    mBoundaryCheck += in ? check : 0 - check;
}

void Counting::AccountAround(int cell, bool in) {
    Account(cell, in);
    for (const int neighbour : mBoard.Neighbours(cell)) {
        if (neighbour != kNoCell)
            Account(neighbour, in);
    }
}

void Counting::Place(int cell, Pattern pattern) {
    AccountAround(cell, false);
    mModel.Place(cell, pattern);
    AccountAround(cell, true);
    const auto kind = static_cast<std::size_t>(mModel.TheKinds().KindOf(pattern));
    mUsedKey += mKindKeys[2 * kind];
    mUsedCheck += mKindKeys[2 * kind + 1];
    mPlacedKey += mCellKeys[static_cast<std::size_t>(cell)];
    ++mCounters.placements;
}

void Counting::TakeOut(int cell) {
    const auto kind = static_cast<std::size_t>(mModel.TheKinds().KindOf(mModel.Placed(cell)));
    mUsedKey -= mKindKeys[2 * kind];
    mUsedCheck -= mKindKeys[2 * kind + 1];
    mPlacedKey -= mCellKeys[static_cast<std::size_t>(cell)];
    AccountAround(cell, false);
    mModel.TakeOut(cell);
    AccountAround(cell, true);
}

Counting::Entry* Counting::Find(std::uint64_t key, std::uint64_t check) {
    if (mCache.empty())
        return nullptr;
    const std::size_t mask = mCache.size() - 1;
    for (std::size_t probe = 0; probe < kProbes; ++probe) {
        Entry& entry = mCache[(key + probe) & mask];
        if (entry.solutions >= 0 && entry.key == key && entry.check == check)
            return &entry;
    }
    return nullptr;
}

void Counting::Keep(std::uint64_t key, std::uint64_t check, std::int64_t solutions) {
    if (mCache.size() < kLargestCacheSize && 2 * (mCacheUsed + 1) > mCache.size()) {
        std::vector<Entry> old =
            std::exchange(mCache, std::vector<Entry>(std::max(kFirstCacheSize, 2 * mCache.size())));
        mCacheUsed = 0;
        for (const Entry& entry : old) {
            if (entry.solutions >= 0)
                Keep(entry.key, entry.check, entry.solutions);
        }
    }
    const std::size_t mask = mCache.size() - 1;
    Entry* slot = &mCache[key & mask];
    for (std::size_t probe = 0; probe < kProbes; ++probe) {
        Entry& entry = mCache[(key + probe) & mask];
        if (entry.solutions < 0) {
            slot = &entry;
            ++mCacheUsed;
            break;
        }
    }
    *slot = {key, check, solutions};
}

std::int64_t Counting::Below() {
    if (mModel.PlacedCount() == mModel.Size()) {
        mFound = Add(mFound, mWeight);
        return 1;
    }
    if (ShouldStop())
        return 0;
    // The state: which cells are filled, with which tiles, and what the empty ones must hold.
    const bool kept = mModel.Size() - mModel.PlacedCount() >= kLeastKept;
    const std::uint64_t key = Mix(mPlacedKey ^ Mix(mUsedKey ^ Mix(mBoundaryKey)));
    const std::uint64_t check = mPlacedKey * 3 + mUsedCheck * 5 + mBoundaryCheck;
    if (const Entry* entry = kept ? Find(key, check) : nullptr) {
        ++mCounters.cacheHits;
        mFound = Add(mFound, Times(mWeight, entry->solutions));
        return entry->solutions;
    }
    const CellChoice choice = FewestOptions(mModel);
    if (choice.options == 0) {
        ++mCounters.deadEnds;
        return 0;
    }
    const auto begin = mOptions.size();
    mOptions.resize(begin + Model::kMaxOptions);
    const int count = mModel.Options(choice.cell, mOptions.data() + begin);
    mOptions.resize(begin + static_cast<std::size_t>(count));
    std::int64_t solutions = 0;
    for (int option = 0; option < count && !ShouldStop(); ++option) {
        Place(choice.cell, mOptions[begin + static_cast<std::size_t>(option)]);
        solutions = Add(solutions, Below());
        TakeOut(choice.cell);
    }
    mOptions.resize(begin);
    if (kept && !mStopped && !(mLimit > 0 && mFound >= mLimit))
        Keep(key, check, solutions);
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
    std::vector<Pattern> options(Model::kMaxOptions);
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
        const int count = mModel.Options(cell, options.data());
        for (int option = 0; option < count && !ShouldStop(); ++option) {
            if (kinds.KindOf(options[static_cast<std::size_t>(option)]) != single)
                continue;
            Place(cell, options[static_cast<std::size_t>(option)]);
            solutions = Add(solutions, Times(orbit, Below()));
            TakeOut(cell);
        }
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
    const int first = orbit[0];
    const auto begin = mOptions.size();
    mOptions.resize(begin + Model::kMaxOptions);
    const int count = mModel.Options(first, mOptions.data() + begin);
    mOptions.resize(begin + static_cast<std::size_t>(count));
    std::int64_t solutions = 0;
    const auto length = static_cast<int>(orbit.size());
    for (int option = 0; option < count; ++option) {
        const auto pattern =
            grid::EdgeKinds::FromBits(mOptions[begin + static_cast<std::size_t>(option)]);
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
            TakeOut(orbit[static_cast<std::size_t>(--placed)]);
    }
    mOptions.resize(begin);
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
