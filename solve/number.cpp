/*
 * Converts solution counts to and from decimal text, digit by digit.
 */
#include "solve/number.h"

#include <algorithm>

namespace kortiva::solve {

std::string CountText(SolutionCount count) {
    std::string digits;
    // Runs at least once, so that 0 gives "0".
    do {
        digits += static_cast<char>('0' + static_cast<int>(count % 10));
        count /= 10;
    } while (count != 0);
    std::reverse(digits.begin(), digits.end());
    return digits;
}

std::optional<SolutionCount> ReadCount(std::string_view digits) {
    if (digits.empty())
        return std::nullopt;
    SolutionCount count = 0;
    for (const char digit : digits) {
        if (digit < '0' || digit > '9')
            return std::nullopt;
        const auto value = static_cast<SolutionCount>(digit - '0');
        // Tested before multiplying, which could wrap. The largest count ends in 5, so after its
        // other digits a 5 passes and a 6 fails.
        if (count > (kMostSolutions - value) / 10)
            return std::nullopt;
        count = count * 10 + value;
    }
    return count;
}

} // namespace kortiva::solve
