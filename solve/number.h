#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kortiva::solve {

// A number of solutions. 128 bits: listing solutions one by one could not reach their end in a
// lifetime, and sums of parts and the weights of symmetric fillings stop at the largest rather
// than wrap, so that a count at kMostSolutions stands for "at least" that many.
__extension__ using SolutionCount = unsigned __int128;
inline constexpr SolutionCount kMostSolutions = ~SolutionCount{0};

constexpr SolutionCount AddCounts(SolutionCount one, SolutionCount other) noexcept {
    return one > kMostSolutions - other ? kMostSolutions : one + other;
}

constexpr SolutionCount MultiplyCounts(SolutionCount one, SolutionCount other) noexcept {
    return other != 0 && one > kMostSolutions / other ? kMostSolutions : one * other;
}

// In decimal digits, in full.
std::string CountText(SolutionCount count);
// The count that the decimal digits say, if they are digits only and within 128 bits.
std::optional<SolutionCount> ReadCount(std::string_view digits);

} // namespace kortiva::solve
