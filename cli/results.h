#pragma once

#include "pile/outputfile.h"
#include "solve/board.h"
#include "solve/estimate.h"
#include "solve/number.h"
#include "solve/stop.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace kortiva::cli {

// What every result of `solve` and `generate` says: the file it is about, the board's size, how
// the search ended and how long it took, and why there is no result where there is none.
struct Result {
    std::string file; // as given; empty for none
    int cells = 0;
    solve::Ending ending = solve::Ending::Complete;
    double seconds = 0;
    std::string reason; // why there is no solution, where the search did not stop first
};

// A tile as the written pile lists it.
struct ListedTile {
    solve::Cell cell;
    std::string codes;
};

// A tile of the bag in the solution: turned by `turn` sixths, listed on `line` of the bag.
struct SolvedTile : ListedTile {
    int turn = 0;
    std::int64_t line = 0;
};

// A solution of the bag, tile for tile in the bag's order; no tiles when there is none.
struct SolutionResult : Result {
    std::string output; // the file the solved pile goes to, as given; empty or "-" for none
    std::vector<SolvedTile> tiles;
};

// Whether the bag has one solution only: the first, and a second one where there is one.
struct UniquenessResult : SolutionResult {
    std::string secondOutput; // the file a second solution goes to, as given; empty for none
    std::vector<SolvedTile> second;
    int differing = 0;  // cells where the two differ
    int boardTurns = 1; // the ways the board maps onto itself, keeping the fixed tiles
};

// A count, or part `part` of `parts` of one, or the sum of the parts given.
struct CountResult : Result {
    solve::SolutionCount solutions = 0;
    bool exact = false;
    std::optional<solve::SolutionCount> upToTurning; // where the whole count is exact
    int boardTurns = 1; // the ways the board maps onto itself, none included
    int part = 1;       // 0 for a sum of parts
    int parts = 1;
    // What names the count, so that parts of different counts are not added up.
    std::string key;
    // Of the solutions, how many each turn of the board maps onto themselves (this part's share).
    std::vector<solve::SolutionCount> unturned;
    std::optional<solve::Estimate> estimate; // where not exact
    bool estimateOnly = false;               // probes alone, no count
    std::vector<int> missing;                // for a sum: the parts not given
    std::vector<int> stoppedParts;           // for a sum: the parts that were stopped
};

// A set made for a board; no tiles when none was made.
struct GeneratedResult : Result {
    std::string output; // as for a solution
    std::uint64_t seed = 0;
    bool seedDrawn = false;
    bool shuffled = false;
    bool unique = false;
    std::int64_t sets = 0; // random sets drawn and changes made to them, for --unique
    std::int64_t changes = 0;
    std::vector<ListedTile> tiles;
    // With fixed tiles: the file they go to, as given, and the searches for another solution.
    std::string fixedOutput;
    std::vector<ListedTile> fixed;
    std::int64_t steps = 0;
    // Where the work stopped, the fixed tiles not yet tried for taking out.
    std::int64_t untried = 0;
};

// Writes each result as text (a pile on standard output or in its file, remarks and reasons on
// standard error) or as one JSON object on standard output. A pile goes to `output` where that
// is open, whole or not at all.
class ResultWriter {
public:
    ResultWriter(std::ostream& out, std::ostream& err, bool json, bool quiet);

    void Write(const SolutionResult& result, pile::OutputFile* output);
    void Write(const CountResult& result);
    void Write(const UniquenessResult& result, pile::OutputFile* output,
               pile::OutputFile* secondOutput);
    void Write(const GeneratedResult& result, pile::OutputFile* output,
               pile::OutputFile* fixedOutput);

private:
    void WriteText(const CountResult& result);
    template <class Tile>
    void Deliver(const std::vector<Tile>& tiles, pile::OutputFile* output, bool always = false);

    std::ostream& mOut;
    std::ostream& mErr;
    bool mJson;
    bool mQuiet;
};

// "1 solution", "2 solutions": the count in full, however large.
std::string CountedSolutions(solve::SolutionCount count);

} // namespace kortiva::cli
