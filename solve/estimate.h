#pragma once

#include <cmath>
#include <cstdint>

namespace kortiva::solve {

// The mean of random samples and how far it may be from the true mean, kept as they come
// (Welford's way, which loses no digits to large sums).
class SampleMean {
public:
    void Add(double value) noexcept {
        ++mCount;
        const double step = value - mMean;
        mMean += step / static_cast<double>(mCount);
        mSquares += step * (value - mMean);
    }
    std::int64_t Count() const noexcept { return mCount; }
    double Mean() const noexcept { return mMean; }
    // The variance of the mean: the samples' variance over their number.
    double MeanVariance() const noexcept {
        return mCount < 2
                   ? 0
                   : mSquares / static_cast<double>(mCount - 1) / static_cast<double>(mCount);
    }

private:
    std::int64_t mCount = 0;
    double mMean = 0;
    double mSquares = 0;
};

// An estimate of a number of solutions and its 95% interval: the number lies within it in about
// 95 of 100 estimates, as far as the normal distribution describes the mean of the probes.
struct Estimate {
    double value = 0;
    double low = 0;
    double high = 0;
    std::int64_t probes = 0;
    // Where no probe reached a solution: the nodes of the branches not counted, which the high
    // end allows for in place of a spread. 0 otherwise.
    double unreached = 0;
};

// The sum of estimates made apart, with the variance of each, and what is known for certain: a
// count that it cannot be below.
class EstimateSum {
public:
    void AddExact(double count) noexcept { mValue += count, mKnown += count; }
    // A branch's solutions from its probes, beside its nodes that they estimated.
    void Add(const SampleMean& mean, double atLeast, double nodes) noexcept {
        mValue += std::fmax(mean.Mean(), atLeast);
        // A probe that scored anything reached a solution, so the branch has at least one.
        mKnown += std::fmax(atLeast, mean.Mean() > 0 ? 1 : 0);
        mVariance += mean.MeanVariance();
        mProbes += mean.Count();
        if (mean.Mean() == 0)
            mUnreached += nodes;
    }
    // An estimate made before, its variance told by the upper end of its interval, or the nodes
    // that its probes missed, which add up as they are.
    void Add(const Estimate& estimate) noexcept {
        const bool missed = estimate.unreached > 0;
        const double spread = missed ? 0 : (estimate.high - estimate.value) / kNormal95;
        mValue += estimate.value;
        mKnown += estimate.low;
        mVariance += spread * spread;
        mUnreached += missed ? estimate.unreached : 0;
        mProbes += estimate.probes;
    }
    // Where no probe reached a solution the probes tell no spread, yet the branches that they
    // missed may hold some: no more than their nodes, each solution being the end of a path.
    Estimate Result() const noexcept {
        const double spread = kNormal95 * std::sqrt(mVariance);
        const double unreached = mVariance > 0 ? 0 : mUnreached;
        return {mValue, std::fmax(mKnown, mValue - spread), mValue + spread + unreached, mProbes,
                unreached};
    }

private:
    static constexpr double kNormal95 = 1.959964;

    double mValue = 0;
    double mKnown = 0;
    double mVariance = 0;
    double mUnreached = 0; // the nodes of branches where no probe reached a solution
    std::int64_t mProbes = 0;
};

} // namespace kortiva::solve
