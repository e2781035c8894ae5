#include "solve/uniqueness.h"

#include "solve/count.h"
#include "solve/search.h"
#include "solve/sharedcount.h"

#include <algorithm>
#include <utility>

namespace kortiva::solve {
namespace {

// Whether the solution is `known`, turned by one of the turns or not.
bool TurnOf(const std::vector<BoardTurn>& turns, const std::vector<Pattern>& known,
            const std::vector<Pattern>& solution) {
    return solution == known || std::ranges::any_of(turns, [&](const BoardTurn& turn) {
               return Board::TurnsOnto(turn, known, solution);
           });
}

// The second solution turned with the board the way that leaves the fewest cells differing from
// the first: where the two really differ.
void TurnClosest(const std::vector<BoardTurn>& turns, const std::vector<Pattern>& first,
                 std::vector<Pattern>& second) {
    std::vector<Pattern> closest = second;
    for (const BoardTurn& turn : turns) {
        std::vector<Pattern> turned = Board::Turned(turn, second);
        if (DifferingCells(first, turned) < DifferingCells(first, closest))
            closest = std::move(turned);
    }
    second = std::move(closest);
}

// A branch's first solution, and its first after it that is not the first turned: those of the
// branches in the search's order give the whole search's first two.
struct FirstTwo {
    std::vector<Pattern> first;
    std::vector<Pattern> second;
};

// The first two solutions, from the first two of each branch in the search's order that was
// looked in to its end.
void Answer(const std::vector<BoardTurn>& turns, const std::vector<FirstTwo>& branches,
            Uniqueness& answer) {
    for (const FirstTwo& branch : branches) {
        if (branch.first.empty())
            continue;
        if (answer.first.empty()) {
            answer.first = branch.first;
            answer.second = branch.second;
        } else if (!TurnOf(turns, answer.first, branch.first)) {
            answer.second = branch.first;
        } else {
            answer.second = branch.second;
        }
        if (!answer.second.empty())
            return;
    }
}

} // namespace

int DifferingCells(const std::vector<Pattern>& one, const std::vector<Pattern>& other) {
    int differing = 0;
    for (std::size_t cell = 0; cell < one.size(); ++cell)
        differing += one[cell] != other[cell];
    return differing;
}

Ending OtherSolution(const Puzzle& puzzle, const std::vector<Pattern>& known, const StopRule& stop,
                     std::vector<Pattern>& other, Counters& figures, int jobs) {
    const std::vector<BoardTurn> turns = TurnsKeeping(puzzle.board, puzzle.fixed);
    return SharedFind(puzzle, jobs)
        .Find([&](const std::vector<Pattern>& solution) { return !TurnOf(turns, known, solution); },
              stop, other, figures);
}

Ending FirstSolution(const Puzzle& puzzle, const StopRule& stop, std::vector<Pattern>& solution,
                     Counters& figures) {
    if (puzzle.fixed.empty()) {
        Search search(puzzle.board, puzzle.kinds, puzzle.border, stop);
        const Ending ending = search.First(solution);
        figures.Add(search.Figures());
        return ending;
    }
    Counting counting(puzzle.board, puzzle.kinds, puzzle.border, stop, puzzle.fixed);
    const Ending ending = counting.Find([](const std::vector<Pattern>&) { return true; }, solution);
    figures.Add(counting.Figures());
    return ending == Ending::Limit ? Ending::Complete : ending;
}

// The count's search, cut for the threads, looks in each branch for its first solution and then
// for one that is not that one turned: in one pass through every way, a proof, which a search that
// starts over does only after many starts. A branch with two ends the search, as those after it
// cannot change the answer. As the branches keep the search's order, the answer is the one that
// the search finds on one thread.
Ending CheckUnique(const Puzzle& puzzle, const StopRule& stop, Uniqueness& answer,
                   Counters& figures, int jobs) {
    answer = {};
    const std::vector<BoardTurn> turns = TurnsKeeping(puzzle.board, puzzle.fixed);
    SharedFind search(puzzle, jobs);
    std::vector<FirstTwo> found(search.Branches());
    std::size_t endedAt = 0;
    const Ending ending = search.Each(
        [&](Counting& counting, const Branch& branch, std::size_t at) {
            FirstTwo& two = found[at];
            return counting.Find(
                [&](const std::vector<Pattern>& solution) {
                    if (!two.first.empty())
                        return !TurnOf(turns, two.first, solution);
                    two.first = solution;
                    return false;
                },
                two.second, &branch);
        },
        stop, figures, endedAt);
    Answer(turns, found, answer);
    if (!answer.second.empty())
        TurnClosest(turns, answer.first, answer.second);
    return Stopped(ending) ? ending : Ending::Complete;
}

} // namespace kortiva::solve
