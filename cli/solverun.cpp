/*
 * Carries out `solve` and `generate`, from parsed options to exit status. Apart from adding up
 * counted parts, a run refuses clashing file names, opens its outputs, reads its board and other
 * inputs, searches, and passes a result struct to ResultWriter. The search functions fill that
 * struct and write no result themselves; for `solve` they share the inputs through SolveInputs,
 * which mostly refers to locals of RunSolve. The way the search ended goes along in the result and
 * decides the status together with what was found. Refusals are thrown as CommandError inside
 * pile::RunCommand, which both commands run their work through.
 */
#include "cli/solverun.h"

#include "cli/countparts.h"
#include "cli/results.h"
#include "cli/searchrun.h"
#include "pile/failure.h"
#include "pile/outputfile.h"
#include "pile/text.h"
#include "reader/inputfiles.h"
#include "reader/pilerecord.h"
#include "solve/bag.h"
#include "solve/boardname.h"
#include "solve/clues.h"
#include "solve/count.h"
#include "solve/fixed.h"
#include "solve/generate.h"
#include "solve/reasons.h"
#include "solve/search.h"
#include "solve/sharedcount.h"
#include "solve/solution.h"
#include "solve/unique.h"
#include "solve/uniqueness.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace kortiva::cli {
namespace {

// No solution exists.
constexpr int kNone = pile::kPileErrors;
// How long generate --unique looks unless told: for a set alone, and for one with fixed tiles.
constexpr double kUniqueTimeLimit = 10;
constexpr double kPuzzleTimeLimit = 60;
// On boards this small a set that needs no fixed tile is looked for first, for so long.
constexpr int kWalkCells = 19;
constexpr auto kWalkTime = std::chrono::seconds(2);

// A stop outweighs what was found: a count that met solutions before the time limit still gives
// kStopped, since its answer is not final. Only for a search that was not stopped does `found`
// choose between kDone and kNone.
int StatusOf(solve::Ending ending, bool found) {
    if (solve::Stopped(ending))
        return pile::kStopped;
    return found ? pile::kDone : kNone;
}

// Refuses an output that is the input's own file, which writing it would lose. `what` names the
// input: "bag" or "board".
void RefuseOutputOnto(const CommonOptions& common, const std::string& input, const char* what) {
    // The callers do this before they open the output, while the input is still whole.
    if (pile::IsSameFile(input, common.output))
        throw pile::CommandError("the output " + common.output + " is the " + what +
                                 " itself: nothing was written");
}

// Refuses a second output on standard output where the first output, or the JSON, goes there.
void RefuseStandardOutputTwice(const CommonOptions& common, const std::string& second,
                               const char* option) {
    // With "--second -" and "-o a.pile" the second solution may go to standard output in text
    // form, but not with JSON, where the result object takes standard output whatever -o says.
    // That is why the message names the JSON object first.
    if (second == pile::kStandardOutputName &&
        (common.output.empty() || common.output == pile::kStandardOutputName || common.Json()))
        throw pile::CommandError(std::string(option) + ": standard output carries the " +
                                 (common.Json() ? "JSON object" : "first output") + " already");
}

// The output file, opened before any search, so that one that cannot be written is told at once
// rather than after the search; none for standard output.
std::unique_ptr<pile::OutputFile> OpenOutput(const CommonOptions& common) {
    if (common.output.empty())
        return nullptr;
    return std::make_unique<pile::OutputFile>(common.output);
}

std::string TilesPlaced(const solve::Model& model) {
    return std::to_string(model.PlacedCount()) + " of " + std::to_string(model.Size()) +
           " tiles placed";
}

// Each tile of the bag on its cell of the solution.
std::vector<SolvedTile> SolvedTiles(const solve::Board& board,
                                    const std::vector<solve::BagTile>& bag,
                                    const std::vector<solve::Pattern>& solution) {
    // The solution holds patterns, not particular tiles of the bag. HandOut matches the two and
    // gives one placement for each bag tile, read here by the tile's index, so the result keeps
    // the bag's order.
    const std::vector<solve::Placement> placements = solve::HandOut(solve::KindsOf(bag), solution);
    std::vector<SolvedTile> tiles;
    tiles.reserve(bag.size());
    for (std::size_t at = 0; at < bag.size(); ++at) {
        const solve::Placement placement = placements[at];
        // The placement's cell is an index into the board's cells. The codes are written as they
        // stand after the turn, and the turn is kept beside them, so that a reader can get from
        // the bag's line to the solved tile.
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
    // Mostly references: the object must not outlive the options, board, bag, kinds and fixed
    // tiles it was made from. RunSolve declares all of them before it and uses it only within the
    // same call.
    const SolveOptions& options;
    const solve::Board& board;
    const std::vector<solve::BagTile>& bag;
    const solve::Kinds& kinds;
    solve::BorderRule border;
    const std::vector<solve::FixedTile>& fixed;
    std::ostream& err;

    // The ways the board maps onto itself that solutions are told apart up to, none included.
    int BoardTurns() const {
        // TurnsKeeping leaves out the turn by nothing, hence the one added: five turns found make
        // 6 ways, and none found makes 1. Fixed tiles are passed along because a turn that moves
        // them to other places does not keep the puzzle the same.
        return static_cast<int>(solve::TurnsKeeping(board, fixed).size()) + 1;
    }
    void Begin(Result& result) const {
        // A reason set here means that there is no solution, and callers return on it before they
        // search. The ending then keeps its default, Complete, so the status becomes "none" and
        // not "stopped". The fixed tiles are not given to QuickReason; they come in with the
        // search.
        result.file = options.bag;
        result.cells = board.Size();
        result.reason = solve::QuickReason(board, solve::KindsOf(bag), border);
    }
    // A search of the bag, shown as `what` does it.
    SearchRun Run(const char* what) const {
        // Returned as a temporary, so the run is built directly in the caller's variable. It has
        // to be, as SearchRun cannot be copied and its progress callback holds its address.
        return SearchRun(err, !options.common.quiet,
                         std::string("kortiva-pile ") + what + ' ' + pile::ShownName(options.bag),
                         options.common.timeLimit);
    }
    // Runs search(puzzle, stop rule, counters) as `what`, and tells in the result how it ended
    // and how long it took.
    template <class Search> void Searched(const char* what, Result& result, Search&& search) const {
        // The run's clock starts here, so the seconds cover the search and not the reading of
        // files. The search has to return its ending; what it finds it leaves in variables that
        // the caller's lambda captured.
        SearchRun run = Run(what);
        solve::Counters figures;
        result.ending = search(solve::Puzzle{board, kinds, border, fixed},
                               run.Rule([](const solve::Model& model, const solve::Counters&) {
                                   return TilesPlaced(model);
                               }),
                               figures);
        // The progress line goes first, or the counters would be printed onto the end of it.
        run.Wipe();
        result.seconds = run.Seconds();
        if (options.common.verbose)
            PrintCounters(err, figures, result.seconds);
    }
};

// Gives the tiles of one solution, or a reason, or neither when the search was stopped. In the
// last case the ending alone tells why there are no tiles.
SolutionResult FirstSolution(const SolveInputs& in) {
    SolutionResult result;
    in.Begin(result);
    result.output = in.options.common.output;
    if (!result.reason.empty())
        return result;
    std::vector<solve::Pattern> solution;
    in.Searched("solve", result, [&](const auto& puzzle, const auto& stop, auto& figures) {
        return solve::FirstSolution(puzzle, stop, solution, figures);
    });
    // An empty solution proves that there is none only when the search ran to its end, so the
    // reason is given just for that case.
    if (!solution.empty())
        result.tiles = SolvedTiles(in.board, in.bag, solution);
    else if (result.ending == solve::Ending::Complete)
        result.reason = "the search tried every way";
    return result;
}

// The threads to search on: as asked, or one for each core.
int JobsFor(int asked) {
    // hardware_concurrency may return 0 where the number of cores is unknown; the maximum turns
    // that into one thread. The option's check lets no 0 through, so 0 here means that nothing was
    // asked.
    return asked > 0 ? asked : std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

// Looks for two solutions in one search. No first one means no solution or a stop; a first one
// alone means that it is the only one if the search was complete, and otherwise that the question
// is still open. The result keeps the ending so that these can be told apart.
UniquenessResult UniqueAnswer(const SolveInputs& in) {
    UniquenessResult result;
    in.Begin(result);
    result.output = in.options.common.output;
    result.secondOutput = in.options.second;
    if (!result.reason.empty())
        return result;
    solve::Uniqueness answer;
    in.Searched("solve --unique", result, [&](const auto& puzzle, const auto& stop, auto& figures) {
        return solve::CheckUnique(puzzle, stop, answer, figures, JobsFor(in.options.jobs));
    });
    result.boardTurns = in.BoardTurns();
    if (answer.first.empty()) {
        if (result.ending == solve::Ending::Complete)
            result.reason = "the search tried every way";
        return result;
    }
    result.tiles = SolvedTiles(in.board, in.bag, answer.first);
    // The cells that differ are counted only when there are two solutions to compare; otherwise
    // `second` stays empty and `differing` stays 0.
    if (!answer.second.empty()) {
        result.second = SolvedTiles(in.board, in.bag, answer.second);
        result.differing = solve::DifferingCells(answer.first, answer.second);
    }
    return result;
}

// Counts the solutions of the whole puzzle or of one part of it. The key and the part numbers are
// set even when the quick reason makes a search needless, so that such a part can still be told
// apart and added to the others.
CountResult CountSolutions(const SolveInputs& in) {
    CountResult result;
    in.Begin(result);
    // Holds for the early return below, where the quick reason proves a count of 0. After a search
    // it is set again from the ending.
    result.exact = true;
    result.boardTurns = in.BoardTurns();
    result.part = in.options.part;
    result.parts = in.options.parts;
    const solve::Puzzle puzzle{in.board, in.kinds, in.border, in.fixed};
    result.key = solve::CountKey(puzzle);
    if (!result.reason.empty()) {
        // One zero for each turn of the board other than none: with 6 ways to turn the board the
        // list has 5 entries. Its length then fits boardTurns even though nothing was counted.
        result.unturned.assign(static_cast<std::size_t>(result.boardTurns - 1), 0);
        return result;
    }
    SearchRun run = in.Run("count");
    solve::SharedCount shared;
    // The stop rule gets no progress words, because a count on several threads reports through the
    // callback that follows. That one tells the solutions so far and how many branches are done,
    // and calls Show itself.
    result.ending = solve::CountShared(
        puzzle, {in.options.part, in.options.parts, JobsFor(in.options.jobs), in.options.limit},
        run.Rule({}),
        [&run](const solve::CountProgress& progress) {
            run.Show(
                CountedSolutions(progress.solutions) + ", " + std::to_string(progress.done) +
                " of " +
                pile::Counted(static_cast<std::int64_t>(progress.branches), "branch", "branches") +
                " done");
        },
        shared);
    run.Wipe();
    result.seconds = run.Seconds();
    if (in.options.common.verbose)
        PrintCounters(in.err, shared.figures, result.seconds);
    // Also copied when the count ended early; it is then the number met so far, and `exact` is
    // false.
    result.solutions = shared.tally.solutions;
    result.unturned = shared.tally.unturned;
    result.exact = result.ending == solve::Ending::Complete;
    // A part holds only its share of the tally and an unfinished count lacks some of it, so the
    // number up to turning is taken just from a whole, finished count. A count that was stopped
    // gets an estimate instead.
    if (result.exact && result.parts == 1)
        result.upToTurning = shared.tally.UpToTurning();
    if (solve::Stopped(result.ending))
        result.estimate = shared.estimate;
    return result;
}

// Seconds of probes for an estimate without a time limit of its own.
constexpr double kEstimateSeconds = 10;

// Estimates from random probes and counts nothing, so `solutions` stays 0 and `exact` false,
// unless the quick reason already proves that there are none.
CountResult EstimateCount(const SolveInputs& in) {
    CountResult result;
    in.Begin(result);
    result.boardTurns = in.BoardTurns();
    result.estimateOnly = true;
    const solve::Puzzle puzzle{in.board, in.kinds, in.border, in.fixed};
    result.key = solve::CountKey(puzzle);
    if (!result.reason.empty()) {
        result.exact = true;
        return result;
    }
    // Made here and not through in.Run, which would pass on a missing time limit. Probing goes on
    // until the deadline, so there has to be one.
    SearchRun run(in.err, !in.options.common.quiet,
                  "kortiva-pile solve --count --estimate " + pile::ShownName(in.options.bag),
                  in.options.common.timeLimit.value_or(kEstimateSeconds));
    solve::Estimate estimate;
    // The seed is drawn anew for each run, so two estimates of the same puzzle may differ.
    result.ending = solve::EstimateSolutions(puzzle, JobsFor(in.options.jobs), 0,
                                             std::random_device()(), run.Rule({}), estimate);
    run.Wipe();
    result.seconds = run.Seconds();
    result.estimate = estimate;
    return result;
}

// A set with one solution up to turning the board, searched for within the time limit; none
// when the search stopped first.
std::vector<solve::Pattern> UniqueSet(const GenerateOptions& options, const solve::Board& board,
                                      solve::Random& random, GeneratedResult& result,
                                      std::ostream& err) {
    // Declared before the run because the progress callback reads its numbers while GenerateUnique
    // updates them.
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

// A set with one solution up to turning the board and the tiles of it to fix for that: none
// where a small board has a set that needs none, found in a moment.
std::vector<solve::Pattern> Puzzle(const GenerateOptions& options, const solve::Board& board,
                                   solve::Random& random, GeneratedResult& result,
                                   std::ostream& err) {
    // One run spans both stages below, so the time limit counts from here and the short first
    // stage uses up part of it.
    SearchRun run(err, !options.common.quiet, "kortiva-pile generate --unique",
                  options.common.timeLimit.value_or(kPuzzleTimeLimit));
    solve::MadePuzzle made;
    const solve::StopRule stop = run.Rule([&](const solve::Model&, const solve::Counters&) {
        return pile::Counted(result.sets + made.sets, "set", "sets") + ", " +
               pile::Counted(made.steps, "search", "searches") + ", " +
               pile::Counted(std::ssize(made.fixed), "tile", "tiles") + " fixed";
    });
    if (board.Size() <= kWalkCells) {
        solve::UniqueSet walk;
        // The copy keeps the Ctrl-C flag and the progress words and changes only the deadline. The
        // earlier of the two ends is taken: with a limit of 60 seconds the first stage ends after
        // 2, with "--time-limit 1" after 1.
        solve::StopRule brief = stop;
        const auto walkEnd = std::chrono::steady_clock::now() + kWalkTime;
        brief.deadline = stop.deadline ? std::min(*stop.deadline, walkEnd) : walkEnd;
        result.ending = solve::GenerateUnique(board, options.plainShare, random, brief, walk);
        result.sets = walk.sets;
        result.changes = walk.changes;
        // Only running out of time leads on to fixing tiles. A set that was found is returned with
        // no fixed tiles, and after Ctrl-C the work ends at once instead of starting the second
        // stage.
        if (result.ending != solve::Ending::TimeLimit)
            return walk.patterns;
    }
    // Replaces the ending of the first stage, whose short deadline must not be reported as the
    // user's time limit. The sets of both stages are added up below, while the changes come from
    // the first alone.
    result.ending =
        solve::MakePuzzle(board, options.plainShare, random, stop, made, JobsFor(options.jobs));
    result.sets += made.sets;
    result.steps = made.steps;
    result.untried = static_cast<std::int64_t>(made.untried);
    // A fixed tile names its cell by index and its edges as bits; both are turned into the form in
    // which a pile lists them.
    for (const solve::FixedTile& tile : made.fixed)
        result.fixed.push_back({board.Cells()[static_cast<std::size_t>(tile.cell)],
                                reader::EdgeCodesOf(grid::EdgeKinds::FromBits(tile.pattern))});
    return made.patterns;
}

} // namespace

// Refuses inputs that both name standard input, which is read once, and outputs that would
// replace an input or each other.
void RefuseClashingFiles(const SolveOptions& options) {
    // Works on names alone, so RunSolve can call it before it opens or reads a file. The order
    // matters: opening an output that is also an input could cost the input.
    const CommonOptions& common = options.common;
    // Standard input is read once: the second file would read as empty.
    if (options.board == reader::kStandardInputName && options.bag == reader::kStandardInputName)
        throw pile::CommandError(
            "--board: the board and the bag cannot both come from standard input");
    if (options.fixed == reader::kStandardInputName &&
        (options.bag == reader::kStandardInputName || options.board == reader::kStandardInputName))
        throw pile::CommandError("--fixed: the fixed tiles cannot come from standard input "
                                 "as the bag or the board does");
    RefuseOutputOnto(common, options.bag, "bag");
    // The board may be a name such as hexagon:3 instead of a file, and only a file can be
    // overwritten.
    if (solve::NamesBoardFile(options.board))
        RefuseOutputOnto(common, options.board, "board");
    if (!options.fixed.empty())
        RefuseOutputOnto(common, options.fixed, "file of fixed tiles");
    for (const std::string* input : {&options.bag, &options.board, &options.fixed}) {
        if (!options.second.empty() && pile::IsSameFile(*input, options.second))
            throw pile::CommandError("--second: " + options.second +
                                     " is an input: nothing was written");
    }
    if (!options.second.empty() && options.second == common.output)
        throw pile::CommandError("--second: " + options.second +
                                 " is the output of the first solution too");
    RefuseStandardOutputTwice(common, options.second, "--second");
}

// Outputs are opened before the inputs are read, and the inputs are read in the order of their
// needs: the bag, then the board, which may be made of the bag's cells, then the fixed tiles,
// which are read against the board and the kinds of tiles.
int RunSolve(const SolveOptions& options, std::ostream& out, std::ostream& err) {
    return pile::RunCommand(err, [&] {
        const CommonOptions& common = options.common;
        // Adding up parts comes before all else: it has no bag, opens no output and searches
        // nothing. Its status follows the sum, so parts that are each empty give "none" only when
        // they are added up here.
        if (!options.add.empty()) {
            const CountResult sum = AddParts(options.add, std::cin);
            ResultWriter(out, err, common.Json(), common.quiet).Write(sum);
            return StatusOf(sum.ending, sum.solutions > 0);
        }
        RefuseClashingFiles(options);
        // A count writes no pile.
        const std::unique_ptr<pile::OutputFile> output =
            options.count ? nullptr : OpenOutput(common);
        const std::unique_ptr<pile::OutputFile> second =
            options.second.empty() ? nullptr : std::make_unique<pile::OutputFile>(options.second);
        pile::Report report(err, common.DiagnosticStyle(), options.bag);
        // Whether the bag's own cells are the board is settled before reading, since ReadTiles is
        // told which use the pile is put to.
        const std::vector<solve::BagTile> bag =
            solve::ReadTiles(options.bag,
                             options.board == solve::kBagsOwnCells ? solve::PileUse::BagOnItsBoard
                                                                   : solve::PileUse::Bag,
                             report);
        const solve::Board board =
            solve::BoardNamed(options.board, bag, common.DiagnosticStyle(), err);
        const solve::Kinds kinds(solve::KindsOf(bag));
        const solve::BorderRule border =
            options.border == "any" ? solve::BorderRule::Any : solve::BorderRule::Plain;
        std::vector<solve::FixedTile> fixed;
        if (!options.fixed.empty()) {
            pile::Report fixedReport(err, common.DiagnosticStyle(), options.fixed);
            fixed = solve::ReadFixed(options.fixed, board, kinds, border, fixedReport);
        }
        const SolveInputs inputs{options, board, bag, kinds, border, fixed, err};
        ResultWriter writer(out, err, common.Json(), common.quiet);
        // Asked before the plain count, because --estimate comes with --count and both flags are
        // then set.
        if (options.count && options.estimate) {
            const CountResult result = EstimateCount(inputs);
            writer.Write(result);
            // The status of an estimate tells only whether it was stopped, whatever number it
            // gives.
            return StatusOf(result.ending, true);
        }
        if (options.count) {
            const CountResult result = CountSolutions(inputs);
            writer.Write(result);
            // A part without solutions is a part counted: the others may hold them.
            return StatusOf(result.ending, result.solutions > 0 || result.parts > 1);
        }
        if (options.unique) {
            const UniquenessResult result = UniqueAnswer(inputs);
            writer.Write(result, output.get(), second.get());
            // Success means exactly one solution: a first without a second. Finding two gives the
            // same status as finding none, and a stop comes before both.
            return StatusOf(result.ending, !result.tiles.empty() && result.second.empty());
        }
        const SolutionResult result = FirstSolution(inputs);
        writer.Write(result, output.get());
        return StatusOf(result.ending, !result.tiles.empty());
    });
}

// Makes a set for the board and writes it. The work follows one of three ways: a random fitting
// set, a set with one solution, or such a set together with the fixed tiles it needs. The last two
// record in the result how their search ended.
int RunGenerate(const GenerateOptions& options, std::ostream& out, std::ostream& err) {
    return pile::RunCommand(err, [&] {
        const CommonOptions& common = options.common;
        const bool boardFile = solve::NamesBoardFile(options.board);
        if (boardFile)
            RefuseOutputOnto(common, options.board, "board");
        if (!options.fixedOutput.empty()) {
            if (boardFile && pile::IsSameFile(options.board, options.fixedOutput))
                throw pile::CommandError("the fixed output " + options.fixedOutput +
                                         " is the board itself: nothing was written");
            if (options.fixedOutput == common.output)
                throw pile::CommandError("--fixed-output: " + options.fixedOutput +
                                         " is the output of the set too");
            RefuseStandardOutputTwice(common, options.fixedOutput, "--fixed-output");
        }
        const std::unique_ptr<pile::OutputFile> output = OpenOutput(common);
        const std::unique_ptr<pile::OutputFile> fixedOutput =
            options.fixedOutput.empty() ? nullptr
                                        : std::make_unique<pile::OutputFile>(options.fixedOutput);
        // The board gets an empty bag, as the tiles are still to be made.
        const solve::Board board =
            solve::BoardNamed(options.board, {}, common.DiagnosticStyle(), err);
        const auto start = std::chrono::steady_clock::now();
        GeneratedResult result;
        result.file = boardFile ? options.board : std::string();
        result.cells = board.Size();
        result.output = common.output;
        result.seedDrawn = !options.seed;
        // A drawn seed is kept in the result beside the mark that it was drawn, so that the same
        // set can be asked for again with --seed.
        result.seed = options.seed ? *options.seed : std::random_device()();
        result.shuffled = options.shuffle;
        result.unique = options.unique;
        result.fixedOutput = options.fixedOutput;
        // One generator serves both the making of the set and the shuffling after it. The order in
        // which they draw is therefore part of what a seed stands for: another draw in between
        // would give other files for the same seed.
        solve::Random random(result.seed);
        // The fixed output is open exactly when --fixed-output was given, and that option needs
        // --unique, so testing the pointer is enough to tell the last two cases apart.
        const std::vector<solve::Pattern> patterns =
            !options.unique ? solve::RandomFitting(board, options.plainShare, random)
            : fixedOutput   ? Puzzle(options, board, random, result, err)
                            : UniqueSet(options, board, random, result, err);
        for (const solve::PlacedTile& tile :
             solve::ListTiles(board, patterns, options.shuffle, random))
            result.tiles.push_back(
                {tile.cell, reader::EdgeCodesOf(grid::EdgeKinds::FromBits(tile.pattern))});
        result.seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ResultWriter(out, err, common.Json(), common.quiet)
            .Write(result, output.get(), fixedOutput.get());
        // A plain random set leaves the ending at Complete and so gives kDone. After a stop the
        // result has still been written, with whatever was made by then.
        return solve::Stopped(result.ending) ? pile::kStopped : pile::kDone;
    });
}

} // namespace kortiva::cli
