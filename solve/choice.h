#pragma once

#include "solve/model.h"
#include "solve/random.h"

namespace kortiva::solve {

// The decisions of a search: which cell to fill next, and in which order to try what it can
// hold.

// The empty cell that can hold the fewest patterns (the first empty cell when no demand
// constrains any), and how many it can hold. Among equals, with `noise` one at random; else the
// first found, in the order that placing and taking out tiles left the cells in, or the first on
// the board. The first on the board depends only on what is placed, so that a count's branch is
// searched the same way on any thread after any other branches; the first found makes the search
// for one solution faster (a median of 6 ms against 20 ms on side 5, 26 ms against 65 ms on side
// 20).
struct CellChoice {
    int cell;
    int options;
};
enum class Ties { FirstFound, FirstOnBoard };
CellChoice FewestOptions(const Model& model, Random* noise = nullptr, Ties ties = Ties::FirstFound);

// Orders the patterns with the kinds that have the most tiles left first; among equals as they
// came, or with `noise` at random.
void MostLeftFirst(const Model& model, Pattern* patterns, int count, Random* noise = nullptr);

} // namespace kortiva::solve
