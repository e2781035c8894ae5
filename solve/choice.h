#pragma once

#include "solve/model.h"
#include "solve/random.h"

namespace kortiva::solve {

// The decisions of a search: which cell to fill next, and in which order to try what it can
// hold.

// The empty cell that can hold the fewest patterns (the first empty cell when no demand
// constrains any), and how many it can hold. Among equals the first on the board, so that the
// choice depends on what is placed and not on the order it came in; or with `noise` one at
// random.
struct CellChoice {
    int cell;
    int options;
};
CellChoice FewestOptions(const Model& model, Random* noise = nullptr);

// Orders the patterns with the kinds that have the most tiles left first; among equals as they
// came, or with `noise` at random.
void MostLeftFirst(const Model& model, Pattern* patterns, int count, Random* noise = nullptr);

} // namespace kortiva::solve
