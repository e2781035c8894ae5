#include "solve/choice.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace kortiva::solve {

// Counting options is most of choosing a cell: with the processor's popcnt where it has one (the
// package's baseline does not promise it), searches and counts take a tenth less time.
[[gnu::target_clones("popcnt", "default")]] CellChoice FewestOptions(const Model& model,
                                                                     Random* noise, Ties ties) {
    int best = kNoCell;
    int fewest = std::numeric_limits<int>::max();
    int equals = 0;
    for (const int cell : model.Constrained()) {
        // One more than the fewest so far tells a tie from a worse cell.
        const int count = model.OptionCount(
            cell, fewest == std::numeric_limits<int>::max() ? fewest : fewest + 1);
        if (count < fewest) {
            best = cell;
            fewest = count;
            equals = 1;
            if (count == 0)
                break;
        } else if (count == fewest &&
                   (noise ? noise->Below(static_cast<std::uint64_t>(++equals)) == 0
                          : ties == Ties::FirstOnBoard && cell < best)) {
            best = cell;
        }
    }
    if (best != kNoCell)
        return {best, fewest};
    const int first = model.FirstEmpty(0);
    return {first, model.OptionCount(first, Model::kMaxOptions)};
}

void MostLeftFirst(const Model& model, Pattern* patterns, int count, Random* noise) {
    if (count < 2)
        return;
    std::pair<std::uint32_t, Pattern> keyed[Model::kMaxOptions];
    for (int at = 0; at < count; ++at) {
        const auto random = noise ? static_cast<std::uint32_t>(noise->Next() >> 48) : 0u;
        keyed[at] = {static_cast<std::uint32_t>(model.Left(patterns[at])) << 16 | random,
                     patterns[at]};
    }
    std::stable_sort(keyed, keyed + count,
                     [](const auto& one, const auto& other) { return one.first > other.first; });
    for (int at = 0; at < count; ++at)
        patterns[at] = keyed[at].second;
}

} // namespace kortiva::solve
