#include "solve/uniqueness.h"

#include "solve/count.h"
#include "solve/search.h"
#include "solve/sharedcount.h"

#include <algorithm>

namespace kortiva::solve {
namespace {

// Whether the solution is `known`, turned by one of the turns or not.
bool TurnOf(const std::vector<BoardTurn>& turns, const std::vector<Pattern>& known,
            const std::vector<Pattern>& solution) {
    return solution == known || std::ranges::any_of(turns, [&](const BoardTurn& turn) {
               return Board::TurnsOnto(turn, known, solution);
           });
}

// Solutions other than `known` and its turns, up to `most` of them, on `jobs` threads; with
// `known` empty, the first solution found becomes it.
Ending Others(const Puzzle& puzzle, std::vector<Pattern>& known, std::size_t most,
              const StopRule& stop, std::vector<std::vector<Pattern>>& others, Counters& figures,
              int jobs) {
    others.clear();
    const std::vector<BoardTurn> turns = TurnsKeeping(puzzle.board, puzzle.fixed);
    std::vector<Pattern> last;
    return FindShared(
        puzzle, jobs,
        [&](const std::vector<Pattern>& solution) {
            if (known.empty())
                known = solution;
            if (TurnOf(turns, known, solution))
                return false;
            others.push_back(solution);
            return others.size() >= most;
        },
        stop, last, figures);
}

} // namespace

Ending OtherSolutions(const Puzzle& puzzle, const std::vector<Pattern>& known, std::size_t most,
                      const StopRule& stop, std::vector<std::vector<Pattern>>& others,
                      Counters& figures, int jobs) {
    std::vector<Pattern> solution = known;
    return Others(puzzle, solution, most, stop, others, figures, jobs);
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

// The count's search finds the first solution on its way, and goes on for a second one: a proof
// goes through every way once, which a search that starts over does only after many starts.
Ending CheckUnique(const Puzzle& puzzle, const StopRule& stop, Uniqueness& answer,
                   Counters& figures) {
    answer = {};
    std::vector<std::vector<Pattern>> others;
    const Ending second = Others(puzzle, answer.first, 1, stop, others, figures, 1);
    if (!others.empty())
        answer.second = std::move(others.front());
    return Stopped(second) ? second : Ending::Complete;
}

} // namespace kortiva::solve
