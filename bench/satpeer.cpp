/*
 * Turns the question of whether a bag of tiles fits a board into clauses for the CaDiCaL SAT
 * solver, then reads the answers back. Shared edges get their variables first, because the
 * placement clauses name them; then each tile is tied to one place and each cell to one tile. The
 * solve loop comes last and either stops at the first solution or rules it out and asks again.
 */
#include "peers.h"

#include <cadical.hpp>

#include <array>
#include <utility>

namespace kortiva::bench {
namespace {

using grid::EdgeKind;

// CaDiCaL polls this while solve() runs; the time spent building the clauses is not bounded by it.
class DeadlineTerminator final : public CaDiCaL::Terminator {
public:
    explicit DeadlineTerminator(Deadline deadline) : mDeadline(deadline) {}
    bool terminate() override { return std::chrono::steady_clock::now() >= mDeadline; }

private:
    Deadline mDeadline;
};

// Sinz's sequential counter: at most one of the literals true, in 3n clauses.
void AtMostOne(CaDiCaL::Solver& solver, const std::vector<int>& literals, int& variables) {
    // A single literal must not go on: it would reach the last branch with previous still 0, and
    // adding -0 closes an empty clause, which makes the whole formula unsatisfiable.
    if (literals.size() < 2)
        return;
    int previous = 0;
    for (std::size_t at = 0; at < literals.size(); ++at) {
        const int literal = literals[at];
        if (at + 1 < literals.size()) {
            // Forced true by this literal or any earlier one. For a, b, c the clauses are (-a s1),
            // (-b s2), (-s1 s2), (-s1 -b) and (-s2 -c), so a true a rules out b and c.
            const int seen = ++variables;
            solver.add(-literal);
            solver.add(seen);
            solver.add(0);
            if (previous != 0) {
                solver.add(-previous);
                solver.add(seen);
                solver.add(0);
            }
            if (previous != 0) {
                solver.add(-previous);
                solver.add(-literal);
                solver.add(0);
            }
            previous = seen;
        } else {
            solver.add(-previous);
            solver.add(-literal);
            solver.add(0);
        }
    }
}

void ExactlyOne(CaDiCaL::Solver& solver, const std::vector<int>& literals, int& variables) {
    for (const int literal : literals)
        solver.add(literal);
    // With no literals this closes an empty clause, so a tile without a place makes the formula
    // unsatisfiable.
    solver.add(0);
    AtMostOne(solver, literals, variables);
}

} // namespace

PeerResult SatPeer(const solve::Board& board, const std::vector<grid::EdgeKinds>& bag, bool count,
                   Deadline deadline) {
    CaDiCaL::Solver solver;
    DeadlineTerminator terminator(deadline);
    solver.connect_terminator(&terminator);
    int variables = 0;
    // Each shared edge, seen from its first cell: a variable for each of male, female, plain.
    const int cells = board.Size();
    std::vector<std::array<int, grid::kSlotCount>> edge(static_cast<std::size_t>(cells));
    std::vector<std::array<int, 3>> values;
    for (int cell = 0; cell < cells; ++cell) {
        for (int slot = 0; slot < grid::kSlotCount; ++slot) {
            const int across = board.Neighbours(cell)[static_cast<std::size_t>(slot)];
            if (across == solve::kNoCell || across < cell)
                continue;
            const int index = static_cast<int>(values.size());
            values.push_back({variables + 1, variables + 2, variables + 3});
            // Moved on before ExactlyOne, which takes two more for its counter: the first edge
            // uses 1 to 5, the second starts at 6.
            variables += 3;
            ExactlyOne(solver, {values.back()[0], values.back()[1], values.back()[2]}, variables);
            edge[static_cast<std::size_t>(cell)][static_cast<std::size_t>(slot)] = index;
            edge[static_cast<std::size_t>(across)]
                [static_cast<std::size_t>(grid::FacingSlot(slot))] = index;
        }
    }
    // The literal saying that the cell's edge in that slot is of that kind.
    const auto edgeIs = [&](int cell, int slot, EdgeKind kind) {
        const int across = board.Neighbours(cell)[static_cast<std::size_t>(slot)];
        const std::array<int, 3>& value = values[static_cast<std::size_t>(
            edge[static_cast<std::size_t>(cell)][static_cast<std::size_t>(slot)])];
        // The two cells read the same variables from opposite sides: between cells 2 and 5, male
        // at 2 and female at 5 are both value[0].
        const bool first = across > cell;
        switch (kind) {
        case EdgeKind::Male:
            return first ? value[0] : value[1];
        case EdgeKind::Female:
            return first ? value[1] : value[0];
        default:
            return value[2];
        }
    };
    std::vector<std::vector<int>> onCell(static_cast<std::size_t>(cells));
    for (std::size_t tile = 0; tile < bag.size(); ++tile) {
        std::vector<int> places;
        for (int cell = 0; cell < cells; ++cell) {
            for (int turn = 0; turn < grid::kSlotCount; ++turn) {
                const grid::EdgeKinds turned = bag[tile].Turned(turn);
                bool fits = true;
                for (int slot = 0; slot < grid::kSlotCount && fits; ++slot)
                    fits =
                        board.Neighbours(cell)[static_cast<std::size_t>(slot)] != solve::kNoCell ||
                        turned[slot] == EdgeKind::Plain;
                if (!fits)
                    continue;
                const int placed = ++variables;
                for (int slot = 0; slot < grid::kSlotCount; ++slot) {
                    // A border slot has no variables; its entry in edge is still 0, which would
                    // name the first shared edge.
                    if (board.Neighbours(cell)[static_cast<std::size_t>(slot)] == solve::kNoCell)
                        continue;
                    solver.add(-placed);
                    solver.add(edgeIs(cell, slot, turned[slot]));
                    solver.add(0);
                }
                places.push_back(placed);
                onCell[static_cast<std::size_t>(cell)].push_back(placed);
            }
        }
        ExactlyOne(solver, places, variables);
    }
    for (const std::vector<int>& placed : onCell)
        ExactlyOne(solver, placed, variables);

    PeerResult result;
    for (;;) {
        const int answer = solver.solve();
        if (answer == 0)
            return result;
        // Unsatisfiable: when counting, every solution has been blocked and the count is complete.
        if (answer == 20) {
            result.finished = true;
            return result;
        }
        ++result.solutions;
        if (!count) {
            result.finished = true;
            return result;
        }
        // Another solution must differ in some edge.
        std::vector<int> blocked;
        // Values are read before any clause is added, since CaDiCaL allows val() only while the
        // last answer stands. Only edges are blocked, so swapping equal tiles does not count as
        // another solution.
        for (const std::array<int, 3>& value : values) {
            for (const int literal : value) {
                if (solver.val(literal) > 0)
                    blocked.push_back(-literal);
            }
        }
        for (const int literal : blocked)
            solver.add(literal);
        solver.add(0);
    }
}

} // namespace kortiva::bench
