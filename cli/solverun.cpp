#include "cli/solverun.h"

#include "cli/results.h"
#include "cli/searchrun.h"
#include "pile/failure.h"
#include "pile/outputfile.h"
#include "pile/text.h"
#include "reader/inputfiles.h"
#include "reader/pilerecord.h"
#include "solve/bag.h"
#include "solve/boardname.h"
#include "solve/count.h"
#include "solve/generate.h"
#include "solve/reasons.h"
#include "solve/search.h"
#include "solve/solution.h"
#include "solve/unique.h"

#include <chrono>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <vector>

namespace kortiva::cli {
namespace {

// No solution exists.
constexpr int kNone = pile::kPileErrors;
// How long generate --unique looks unless told.
constexpr double kUniqueTimeLimit = 10;

int StatusOf(solve::Ending ending, bool found) {
    if (solve::Stopped(ending))
        return pile::kStopped;
    return found ? pile::kDone : kNone;
}

// Refuses an output that is the input's own file, which writing it would lose. `what` names the
// input: "bag" or "board".
void RefuseOutputOnto(const CommonOptions& common, const std::string& input, const char* what) {
    if (pile::IsSameFile(input, common.output))
        throw pile::CommandError("the output " + common.output + " is the " + what +
                                 " itself: nothing was written");
}

// The output file, opened before any search, so that one that cannot be written is told at once
// rather than after the search; none for standard output.
std::unique_ptr<pile::OutputFile> OpenOutput(const CommonOptions& common) {
    if (common.output.empty())
        return nullptr;
    return std::make_unique<pile::OutputFile>(common.output);
}

solve::Board BoardOf(const std::string& name, std::span<const solve::BagTile> bag,
                     const CommonOptions& common, std::ostream& err) {
    try {
        return solve::BoardNamed(name, bag, common.DiagnosticStyle(), err);
    } catch (const solve::BoardError& error) {
        throw pile::CommandError(std::string("--board: ") + error.what());
    }
}

std::string TilesPlaced(const solve::Model& model) {
    return std::to_string(model.PlacedCount()) + " of " + std::to_string(model.Size()) +
           " tiles placed";
}

// Each tile of the bag on its cell of the solution.
std::vector<SolvedTile> SolvedTiles(const solve::Board& board,
                                    const std::vector<solve::BagTile>& bag,
                                    const std::vector<solve::Pattern>& solution) {
    const std::vector<solve::Placement> placements = solve::HandOut(solve::KindsOf(bag), solution);
    std::vector<SolvedTile> tiles;
    tiles.reserve(bag.size());
    for (std::size_t at = 0; at < bag.size(); ++at) {
        const solve::Placement placement = placements[at];
        tiles.push_back({{board.Cells()[static_cast<std::size_t>(placement.cell)],
                          solve::TurnedCodes(bag[at], placement.turn)},
                         placement.turn,
                         bag[at].start.line});
    }
    return tiles;
}

// What solve and its count start from: the bag read and the board. Each result begins with the
// quick reason, where counting tiles and edges shows one, in place of a search.
struct SolveInputs {
    const SolveOptions& options;
    const solve::Board& board;
    const std::vector<solve::BagTile>& bag;
    solve::BorderRule border;
    std::ostream& err;

    void Begin(Result& result) const {
        result.file = options.bag;
        result.cells = board.Size();
        result.reason = solve::QuickReason(board, solve::KindsOf(bag), border);
    }
    // A search of the bag, shown as `what` does it.
    SearchRun Run(const char* what) const {
        return SearchRun(err, !options.common.quiet,
                         std::string("kortiva-pile ") + what + ' ' + pile::ShownName(options.bag),
                         options.common.timeLimit);
    }
};

SolutionResult FirstSolution(const SolveInputs& in) {
    SolutionResult result;
    in.Begin(result);
    result.output = in.options.common.output;
    if (!result.reason.empty())
        return result;
    const solve::Kinds kinds(solve::KindsOf(in.bag));
    SearchRun run = in.Run("solve");
    solve::Search search(in.board, kinds, in.border,
                         run.Rule([](const solve::Model& model, const solve::Counters&) {
                             return TilesPlaced(model);
                         }));
    std::vector<solve::Pattern> solution;
    result.ending = search.First(solution);
    run.Wipe();
    result.seconds = run.Seconds();
    if (in.options.common.verbose)
        PrintCounters(in.err, search.Figures(), result.seconds);
    if (!solution.empty())
        result.tiles = SolvedTiles(in.board, in.bag, solution);
    else if (result.ending == solve::Ending::Complete)
        result.reason = "the search tried every way";
    return result;
}

CountResult CountSolutions(const SolveInputs& in) {
    CountResult result;
    in.Begin(result);
    result.boardTurns = static_cast<int>(in.board.Turns().size()) + 1;
    result.exact = true;
    if (!result.reason.empty())
        return result;
    const solve::Kinds kinds(solve::KindsOf(in.bag));
    SearchRun run = in.Run("count");
    solve::Counting counting(
        in.board, kinds, in.border,
        run.Rule([](const solve::Model& model, const solve::Counters& counters) {
            return TilesPlaced(model) + ", " +
                   pile::Counted(counters.solutions, "solution", "solutions");
        }));
    solve::Tally tally;
    result.ending = counting.Count(in.options.limit, tally);
    run.Wipe();
    result.seconds = run.Seconds();
    if (in.options.common.verbose)
        PrintCounters(in.err, counting.Figures(), result.seconds);
    result.solutions = tally.solutions;
    result.exact = result.ending == solve::Ending::Complete;
    if (result.exact)
        result.upToTurning = tally.UpToTurning();
    return result;
}

// A set with one solution up to turning the board, searched for within the time limit; none
// when the search stopped first.
std::vector<solve::Pattern> UniqueSet(const GenerateOptions& options, const solve::Board& board,
                                      solve::Random& random, GeneratedResult& result,
                                      std::ostream& err) {
    solve::UniqueSet unique;
    SearchRun run(err, !options.common.quiet, "kortiva-pile generate --unique",
                  options.common.timeLimit.value_or(kUniqueTimeLimit));
    result.ending =
        solve::GenerateUnique(board, options.plainShare, random,
                              run.Rule([&unique](const solve::Model&, const solve::Counters&) {
                                  return pile::Counted(unique.sets, "set", "sets") + " and " +
                                         pile::Counted(unique.changes, "change", "changes") +
                                         " tried";
                              }),
                              unique);
    result.sets = unique.sets;
    result.changes = unique.changes;
    return unique.patterns;
}

} // namespace

int RunSolve(const SolveOptions& options, std::ostream& out, std::ostream& err) {
    return pile::RunCommand(err, [&] {
        const CommonOptions& common = options.common;
        // Standard input is read once: the second file would read as empty.
        if (options.board == reader::kStandardInputName &&
            options.bag == reader::kStandardInputName)
            throw pile::CommandError(
                "--board: the board and the bag cannot both come from standard input");
        RefuseOutputOnto(common, options.bag, "bag");
        if (solve::NamesBoardFile(options.board))
            RefuseOutputOnto(common, options.board, "board");
        // A count writes no pile.
        const std::unique_ptr<pile::OutputFile> output =
            options.count ? nullptr : OpenOutput(common);
        pile::Report report(err, common.DiagnosticStyle(), options.bag);
        const std::vector<solve::BagTile> bag =
            solve::ReadTiles(options.bag,
                             options.board == solve::kBagsOwnCells ? solve::PileUse::BagOnItsBoard
                                                                   : solve::PileUse::Bag,
                             report);
        const solve::Board board = BoardOf(options.board, bag, common, err);
        const SolveInputs inputs{
            options, board, bag,
            options.border == "any" ? solve::BorderRule::Any : solve::BorderRule::Plain, err};
        ResultWriter writer(out, err, common.Json(), common.quiet);
        if (options.count) {
            const CountResult result = CountSolutions(inputs);
            writer.Write(result);
            return StatusOf(result.ending, result.solutions > 0);
        }
        const SolutionResult result = FirstSolution(inputs);
        writer.Write(result, output.get());
        return StatusOf(result.ending, !result.tiles.empty());
    });
}

int RunGenerate(const GenerateOptions& options, std::ostream& out, std::ostream& err) {
    return pile::RunCommand(err, [&] {
        const CommonOptions& common = options.common;
        const bool boardFile = solve::NamesBoardFile(options.board);
        if (boardFile)
            RefuseOutputOnto(common, options.board, "board");
        const std::unique_ptr<pile::OutputFile> output = OpenOutput(common);
        const solve::Board board = BoardOf(options.board, {}, common, err);
        const auto start = std::chrono::steady_clock::now();
        GeneratedResult result;
        result.file = boardFile ? options.board : std::string();
        result.cells = board.Size();
        result.output = common.output;
        result.seedDrawn = !options.seed;
        result.seed = options.seed ? *options.seed : std::random_device()();
        result.shuffled = options.shuffle;
        result.unique = options.unique;
        solve::Random random(result.seed);
        const std::vector<solve::Pattern> patterns =
            options.unique ? UniqueSet(options, board, random, result, err)
                           : solve::RandomFitting(board, options.plainShare, random);
        for (const solve::PlacedTile& tile :
             solve::ListTiles(board, patterns, options.shuffle, random))
            result.tiles.push_back(
                {tile.cell, reader::EdgeCodesOf(grid::EdgeKinds::FromBits(tile.pattern))});
        result.seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ResultWriter(out, err, common.Json(), common.quiet).Write(result, output.get());
        return solve::Stopped(result.ending) ? pile::kStopped : pile::kDone;
    });
}

} // namespace kortiva::cli
