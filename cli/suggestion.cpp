/*
 * Suggests the candidate closest to a mistyped word by edit distance, or none if all are too far
 * off.
 */
#include "cli/suggestion.h"

#include <algorithm>
#include <numeric>

namespace kortiva::cli {
namespace {

// One row of the distance table is enough: `diagonal` saves the value that the previous step
// overwrote.
std::size_t EditDistance(std::string_view from, std::string_view to) {
    std::vector<std::size_t> row(to.size() + 1);
    std::iota(row.begin(), row.end(), std::size_t{0});
    for (std::size_t i = 1; i <= from.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= to.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min(
                {row[j] + 1, row[j - 1] + 1, diagonal + (from[i - 1] == to[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[to.size()];
}

} // namespace

std::optional<std::string> Nearest(std::string_view word,
                                   const std::vector<std::string>& candidates) {
    std::optional<std::string> nearest;
    // One past the largest distance accepted: 5 letters give 3, so up to 2 edits pass; 12 give 5.
    // The strict comparison below keeps the earlier of equal candidates.
    std::size_t best = std::max<std::size_t>(2, word.size() / 3) + 1;
    for (const std::string& candidate : candidates) {
        const std::size_t distance = EditDistance(word, candidate);
        if (distance < best) {
            best = distance;
            nearest = candidate;
        }
    }
    return nearest;
}

} // namespace kortiva::cli
