#include "cli/solvecommands.h"

#include "pile/exitstatus.h"
#include "pile/outputfile.h"
#include "pile/report.h"
#include "reader/inputfiles.h"
#include "solve/bag.h"
#include "solve/board.h"
#include "solve/count.h"
#include "solve/generate.h"
#include "solve/kinds.h"
#include "solve/reasons.h"
#include "solve/search.h"
#include "solve/solution.h"
#include "solve/unique.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <iomanip>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace kortiva::cli {
namespace {

using Clock = std::chrono::steady_clock;
using nlohmann::json;

using pile::kCannotProceed;
using pile::kDone;
using pile::kStopped;
// No solution exists, or no set was found.
constexpr int kNone = pile::kPileErrors;

// A file's name as every JSON object of kortiva-pile carries it.
json FileJson(const std::string& file) {
    const auto [key, value] = pile::JsonFileName(file);
    return {{key, value}};
}

// The file a result was written to, named as FileJson names it; null for standard output.
json OutputJson(const std::string& output) {
    if (output.empty() || output == pile::kStandardOutputName)
        return nullptr;
    return FileJson(output);
}

// The side of the hexagon a board option names ("hexagon:4"), 0 where what follows is not a
// whole number; none where it names no hexagon.
std::optional<int> HexagonSide(const std::string& board) {
    constexpr std::string_view kPrefix = "hexagon:";
    if (!board.starts_with(kPrefix))
        return std::nullopt;
    const std::string digits = board.substr(kPrefix.size());
    if (digits.empty() || digits.size() > 6 ||
        digits.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    return std::stoi(digits);
}

const CLI::Validator kBoardName(
    [](const std::string& board) -> std::string {
        const std::optional<int> side = HexagonSide(board);
        if (side && *side < 1)
            return "expected hexagon:N with a side N of at least 1";
        return {};
    },
    "");

// A share from 0 to 1: a decimal number or a fraction such as 1/3.
std::optional<double> ShareOf(const std::string& text) {
    double value = 0;
    const std::size_t slash = text.find('/');
    if (slash == std::string::npos) {
        if (!CLI::detail::lexical_cast(text, value))
            return std::nullopt;
    } else {
        double over = 0;
        double under = 0;
        if (!CLI::detail::lexical_cast(text.substr(0, slash), over) ||
            !CLI::detail::lexical_cast(text.substr(slash + 1), under) || under == 0)
            return std::nullopt;
        value = over / under;
    }
    if (!(value >= 0 && value <= 1))
        return std::nullopt;
    return value;
}

const CLI::Validator kShare(
    [](const std::string& text) {
        return ShareOf(text) ? std::string() : "expected a share from 0 to 1, such as 0.25 or 1/3";
    },
    "");

const CLI::Validator kSeconds(
    [](const std::string& text) -> std::string {
        double value = 0;
        if (!CLI::detail::lexical_cast(text, value) || !(value >= 0) || value > 1e9)
            return "expected seconds: a number of at least 0";
        return {};
    },
    "");

// Set by Ctrl-C while a search runs.
std::atomic<bool> gInterrupted{false};

extern "C" void OnInterrupt(int) {
    gInterrupted.store(true, std::memory_order_relaxed);
}

// Catches Ctrl-C while it lives, so that a search can stop and say so.
class InterruptCatch {
public:
    InterruptCatch() {
        gInterrupted.store(false);
        mBefore = std::signal(SIGINT, OnInterrupt);
    }
    ~InterruptCatch() { std::signal(SIGINT, mBefore); }
    InterruptCatch(const InterruptCatch&) = delete;
    InterruptCatch& operator=(const InterruptCatch&) = delete;

private:
    void (*mBefore)(int);
};

// A line on a terminal's standard error that tells how a long search is going, shown once it
// has run for a second and wiped when it ends.
class ProgressLine {
public:
    ProgressLine(std::ostream& err, bool shown, std::string what)
        : mErr(err), mShown(shown && isatty(STDERR_FILENO) == 1), mWhat(std::move(what)),
          mStart(Clock::now()) {}
    ~ProgressLine() { Wipe(); }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    void Show(const std::string& state) {
        const double seconds = std::chrono::duration<double>(Clock::now() - mStart).count();
        if (!mShown || seconds < 1)
            return;
        std::ostringstream line;
        line << '\r' << mWhat << ": " << state << ", " << std::fixed << std::setprecision(1)
             << seconds << " s\033[K";
        mErr << line.str() << std::flush;
        mVisible = true;
    }
    void Wipe() {
        if (mVisible)
            mErr << "\r\033[K" << std::flush;
        mVisible = false;
    }
    double Seconds() const { return std::chrono::duration<double>(Clock::now() - mStart).count(); }

private:
    std::ostream& mErr;
    bool mShown;
    std::string mWhat;
    Clock::time_point mStart;
    bool mVisible = false;
};

// What both subcommands share: where the result goes and in which form, and when to stop.
struct CommonOptions {
    std::string output;
    std::string format = "text";
    bool quiet = false;
    bool verbose = false;
    std::optional<double> timeLimit;
    // How diagnostics are written as text: colour and lines on a terminal.
    pile::ReportStyle textStyle;

    bool Json() const { return format == "json"; }
    pile::ReportStyle DiagnosticStyle() const {
        return Json() ? pile::ReportStyle{.format = pile::Format::Json} : textStyle;
    }
};

void AddCommon(CLI::App& command, CommonOptions& common, const char* outputHelp) {
    command.add_option("-o,--output", common.output, outputHelp)->type_name("OUT");
    command
        .add_option("--format", common.format,
                    "text (the default), or json: the result as one JSON object on standard "
                    "output")
        ->type_name("FORMAT")
        ->check(CLI::IsMember({"text", "json"}).description(""));
    command.add_option("--time-limit", common.timeLimit, "Stop searching after SECONDS")
        ->type_name("SECONDS")
        ->check(kSeconds);
    command.add_flag("-q,--quiet", common.quiet, "Show no progress and no remarks");
    command.add_flag("-v,--verbose", common.verbose,
                     "Print the search's counters on standard error at the end");
}

solve::StopRule StopRuleOf(const CommonOptions& common, ProgressLine& progress,
                           const std::string& what) {
    solve::StopRule stop;
    if (common.timeLimit)
        stop.deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                           std::chrono::duration<double>(*common.timeLimit));
    stop.interrupted = &gInterrupted;
    stop.progress = [&progress, what](const solve::Model& model, const solve::Counters& counters) {
        std::ostringstream state;
        state << model.PlacedCount() << " of " << model.Size() << " tiles placed";
        if (counters.solutions > 0 || what == "count")
            state << ", " << counters.solutions
                  << (counters.solutions == 1 ? " solution" : " solutions");
        progress.Show(state.str());
    };
    return stop;
}

std::string StopCause() {
    return gInterrupted.load() ? "interrupted" : "stopped by the time limit";
}

void PrintCounters(std::ostream& err, const solve::Counters& counters, double seconds) {
    err << "placements " << counters.placements << ", dead ends " << counters.deadEnds
        << ", restarts " << counters.restarts << ", solutions " << counters.solutions
        << ", most placed " << counters.mostPlaced << ", " << std::fixed << std::setprecision(3)
        << seconds << " s\n";
}

// Whether the output is `input`'s file, which writing it would lose; if so, says so. `what`
// names the input in the message: "bag" or "board".
bool RefusesOutput(const CommonOptions& common, const std::string& input, const char* what,
                   std::ostream& err) {
    if (!pile::IsSameFile(input, common.output))
        return false;
    err << "kortiva-pile: error: the output " << common.output << " is the " << what
        << " itself: nothing was written\n";
    return true;
}

// Opens the output file, if there is one, before any search, so that an output that cannot be
// written is told at once rather than after the search. False, with the error told, when it
// cannot be opened.
bool OpenOutput(const CommonOptions& common, std::optional<pile::OutputFile>& file,
                std::ostream& err) {
    if (common.output.empty())
        return true;
    try {
        file.emplace(common.output);
        return true;
    } catch (const pile::OutputError& error) {
        err << "kortiva-pile: error: " << error.what() << '\n';
        return false;
    }
}

// Writes the result to the output file, whole, or without one to standard output. False when it
// cannot.
bool Deliver(const std::string& text, std::optional<pile::OutputFile>& file, std::ostream& out,
             std::ostream& err) {
    if (!file) {
        out << text;
        return true;
    }
    try {
        file->sputn(text.data(), static_cast<std::streamsize>(text.size()));
        file->Commit();
        return true;
    } catch (const pile::OutputError& error) {
        err << "kortiva-pile: error: " << error.what() << '\n';
        return false;
    }
}

json TilesJson(const solve::Board& board, const std::vector<solve::BagTile>& bag,
               const std::vector<solve::Placement>& placements) {
    json tiles = json::array();
    const std::string text = solve::PileText(board, bag, placements);
    std::istringstream lines(text);
    for (std::size_t at = 0; at < bag.size(); ++at) {
        std::string line;
        std::getline(lines, line);
        const solve::Cell cell = board.Cells()[static_cast<std::size_t>(placements[at].cell)];
        tiles.push_back({{"column", cell.column},
                         {"row", cell.row},
                         {"codes", line.substr(line.rfind(',') + 1)},
                         {"turn", placements[at].turn},
                         {"line", bag[at].start.line}});
    }
    return tiles;
}

// `solve`'s options.
struct SolveOptions {
    std::string bag;
    std::string board = "pile";
    std::string border = "plain";
    bool count = false;
    std::int64_t limit = 0;
    CommonOptions common;
};

// `generate`'s options.
struct GenerateOptions {
    std::string board;
    std::string plain = "1/3";
    std::optional<std::uint64_t> seed;
    bool shuffle = false;
    bool unique = false;
    CommonOptions common;
};

// The board an option names; none, with the errors reported, when it cannot be had.
std::optional<solve::Board> BoardOf(const std::string& name, const std::vector<solve::BagTile>* bag,
                                    const CommonOptions& common, std::ostream& err) {
    if (name == "pile") {
        if (bag)
            return solve::Board(solve::CellsOf(*bag));
        err << "kortiva-pile: error: --board: generate needs hexagon:N or a pile file\n";
        return std::nullopt;
    }
    if (const std::optional<int> side = HexagonSide(name)) {
        try {
            return solve::Board::Hexagon(*side);
        } catch (const solve::BoardError& error) {
            err << "kortiva-pile: error: --board: " << error.what() << '\n';
            return std::nullopt;
        }
    }
    pile::Report report(err, common.DiagnosticStyle(), name);
    const auto cells = solve::ReadTiles(name, solve::PileUse::Board, report);
    if (!cells)
        return std::nullopt;
    if (cells->empty()) {
        err << "kortiva-pile: error: --board: " << pile::ShownName(name) << " lists no cells\n";
        return std::nullopt;
    }
    return solve::Board(solve::CellsOf(*cells));
}

// Whether a board option names a pile file rather than the bag's cells or a hexagon.
bool IsBoardFile(const std::string& name) {
    return name != "pile" && !HexagonSide(name);
}

std::string Plural(std::int64_t count, const char* one, const char* many) {
    return std::to_string(count) + ' ' + (count == 1 ? one : many);
}

int RunCount(const SolveOptions& options, const solve::Board& board, solve::Counting& counting,
             ProgressLine& progress, std::ostream& out) {
    solve::Tally tally;
    const solve::Ending ending = counting.Count(options.limit, tally);
    progress.Wipe();
    const bool exact = ending == solve::Ending::Complete;
    const bool turns = !board.Turns().empty();
    const std::int64_t upToTurning = tally.UpToTurning();
    if (options.common.Json()) {
        json result = {{"type", "count"},
                       {"schema", pile::kJsonSchema},
                       {"file", FileJson(options.bag)},
                       {"cells", board.Size()},
                       {"solutions", tally.solutions},
                       {"exact", exact},
                       {"board_turns", board.Turns().size() + 1},
                       {"seconds", progress.Seconds()}};
        result["up_to_turning"] = exact ? json(upToTurning) : json(nullptr);
        if (ending == solve::Ending::Stopped)
            result["stopped"] = gInterrupted.load() ? "interrupt" : "time_limit";
        out << result.dump() << '\n';
    } else {
        out << pile::ShownName(options.bag) << ": " << (exact ? "" : "at least ")
            << Plural(tally.solutions, "solution", "solutions");
        if (turns && exact)
            out << ", " << upToTurning << " up to turning the board (it maps onto itself in "
                << board.Turns().size() + 1 << " ways)";
        if (ending == solve::Ending::Stopped)
            out << "; " << StopCause() << " before the count was done";
        out << '\n';
    }
    if (ending == solve::Ending::Stopped)
        return kStopped;
    return tally.solutions > 0 ? kDone : kNone;
}

int RunFirst(const SolveOptions& options, const solve::Board& board,
             const std::vector<solve::BagTile>& bag, solve::Search& search,
             std::optional<pile::OutputFile>& output, ProgressLine& progress, std::ostream& out,
             std::ostream& err) {
    std::vector<solve::Pattern> solution;
    const solve::Ending ending = search.First(solution);
    progress.Wipe();
    const bool json = options.common.Json();
    if (ending == solve::Ending::Stopped || solution.empty()) {
        const bool stopped = ending == solve::Ending::Stopped;
        const std::string why = stopped ? StopCause() + " before a solution was found"
                                        : "no solution: the search tried every way";
        if (json)
            out << nlohmann::json{{"type", "solution"},
                                  {"schema", pile::kJsonSchema},
                                  {"file", FileJson(options.bag)},
                                  {"solved", false},
                                  {"reason", why},
                                  {"seconds", progress.Seconds()}}
                       .dump()
                << '\n';
        else
            err << "kortiva-pile: " << pile::ShownName(options.bag) << ": " << why << '\n';
        return stopped ? kStopped : kNone;
    }
    const std::vector<solve::Placement> placements = solve::HandOut(solve::KindsOf(bag), solution);
    if (!json || output) {
        std::ostringstream discard;
        if (!Deliver(solve::PileText(board, bag, placements), output, json ? discard : out, err))
            return kCannotProceed;
    }
    if (json)
        out << nlohmann::json{{"type", "solution"},
                              {"schema", pile::kJsonSchema},
                              {"file", FileJson(options.bag)},
                              {"solved", true},
                              {"output", OutputJson(options.common.output)},
                              {"tiles", TilesJson(board, bag, placements)},
                              {"seconds", progress.Seconds()}}
                   .dump()
            << '\n';
    return kDone;
}

int RunSolve(const SolveOptions& options, std::ostream& out, std::ostream& err) {
    const CommonOptions& common = options.common;
    // Standard input is read once: the second file would read as empty.
    if (options.board == reader::kStandardInputName && options.bag == reader::kStandardInputName) {
        err << "kortiva-pile: error: --board: the board and the bag cannot both come from "
               "standard input\n";
        return kCannotProceed;
    }
    if (RefusesOutput(common, options.bag, "bag", err) ||
        (IsBoardFile(options.board) && RefusesOutput(common, options.board, "board", err)))
        return kCannotProceed;
    // A count writes no pile.
    std::optional<pile::OutputFile> output;
    if (!options.count && !OpenOutput(common, output, err))
        return kCannotProceed;
    pile::Report report(err, common.DiagnosticStyle(), options.bag);
    const auto bag = solve::ReadTiles(
        options.bag, options.board == "pile" ? solve::PileUse::BagOnItsBoard : solve::PileUse::Bag,
        report);
    if (!bag)
        return kCannotProceed;
    const std::optional<solve::Board> board = BoardOf(options.board, &*bag, common, err);
    if (!board)
        return kCannotProceed;
    const solve::BorderRule border =
        options.border == "any" ? solve::BorderRule::Any : solve::BorderRule::Plain;
    const std::string reason = solve::QuickReason(*board, solve::KindsOf(*bag), border);
    const std::string shown = pile::ShownName(options.bag);
    if (!reason.empty()) {
        if (common.Json())
            out << json{{"type", options.count ? "count" : "solution"},
                        {"schema", pile::kJsonSchema},
                        {"file", FileJson(options.bag)},
                        {options.count ? "solutions" : "solved",
                         options.count ? json(0) : json(false)},
                        {"reason", reason}}
                       .dump()
                << '\n';
        else if (options.count)
            out << shown << ": 0 solutions: " << reason << '\n';
        else
            err << "kortiva-pile: " << shown << ": no solution: " << reason << '\n';
        return kNone;
    }
    const solve::Kinds kinds(solve::KindsOf(*bag));
    const std::string what = options.count ? "count" : "solve";
    ProgressLine progress(err, !common.quiet, "kortiva-pile " + what + " " + shown);
    InterruptCatch interrupts;
    const solve::StopRule stop = StopRuleOf(common, progress, what);
    if (options.count) {
        solve::Counting counting(*board, kinds, border, stop);
        const int status = RunCount(options, *board, counting, progress, out);
        if (common.verbose)
            PrintCounters(err, counting.Figures(), progress.Seconds());
        return status;
    }
    solve::Search search(*board, kinds, border, stop);
    const int status = RunFirst(options, *board, *bag, search, output, progress, out, err);
    if (common.verbose)
        PrintCounters(err, search.Figures(), progress.Seconds());
    return status;
}

int RunGenerate(const GenerateOptions& options, std::ostream& out, std::ostream& err) {
    const CommonOptions& common = options.common;
    std::optional<pile::OutputFile> output;
    if ((IsBoardFile(options.board) && RefusesOutput(common, options.board, "board", err)) ||
        !OpenOutput(common, output, err))
        return kCannotProceed;
    const std::optional<solve::Board> board = BoardOf(options.board, nullptr, common, err);
    if (!board)
        return kCannotProceed;
    const std::uint64_t seed = options.seed ? *options.seed : std::random_device()();
    solve::Random random(seed);
    const double share = *ShareOf(options.plain);
    std::vector<solve::Pattern> patterns;
    solve::UniqueSet unique;
    if (options.unique) {
        ProgressLine progress(err, !common.quiet, "kortiva-pile generate --unique");
        InterruptCatch interrupts;
        CommonOptions limited = common;
        if (!limited.timeLimit)
            limited.timeLimit = 10;
        solve::StopRule stop = StopRuleOf(limited, progress, "generate");
        stop.progress = [&progress, &unique](const solve::Model&, const solve::Counters&) {
            progress.Show(Plural(unique.sets, "set", "sets") + " and " +
                          Plural(unique.changes, "change", "changes") + " tried");
        };
        const solve::Ending ending = solve::GenerateUnique(*board, share, random, stop, unique);
        progress.Wipe();
        const std::string tried = Plural(unique.sets, "random set", "random sets") + " and " +
                                  Plural(unique.changes, "change", "changes") + " to them";
        if (ending == solve::Ending::Stopped) {
            const std::string why =
                StopCause() + " before a set with one solution was found (" + tried + " tried)";
            if (common.Json())
                out << json{{"type", "generated"},
                            {"schema", pile::kJsonSchema},
                            {"generated", false},
                            {"reason", why},
                            {"seed", seed},
                            {"sets", unique.sets},
                            {"changes", unique.changes}}
                           .dump()
                    << '\n';
            else
                err << "kortiva-pile: generate: " << why << '\n';
            return kStopped;
        }
        patterns = unique.patterns;
        if (!common.quiet && !common.Json())
            err << "kortiva-pile: generate: one solution up to turning the board, after " << tried
                << " (seed " << seed << ")\n";
    } else {
        patterns = solve::RandomFitting(*board, share, random);
        // A drawn seed is told, so that the same set can be made again.
        if (!options.seed && !common.quiet && !common.Json())
            err << "kortiva-pile: generate: seed " << seed << '\n';
    }
    const std::vector<solve::PlacedTile> tiles =
        solve::ListTiles(*board, patterns, options.shuffle, random);
    std::string text;
    json listed = json::array();
    for (const solve::PlacedTile& tile : tiles) {
        std::string line;
        pile::AppendTileName(line, tile.cell.column, tile.cell.row);
        std::string codes;
        const auto kinds = grid::EdgeKinds::FromBits(tile.pattern);
        for (int slot = 0; slot < grid::kSlotCount; ++slot)
            codes += "?MF-"[static_cast<int>(kinds[slot])];
        text += line + ',' + codes + '\n';
        listed.push_back({{"column", tile.cell.column}, {"row", tile.cell.row}, {"codes", codes}});
    }
    if (!common.Json() || output) {
        std::ostringstream discard;
        if (!Deliver(text, output, common.Json() ? discard : out, err))
            return kCannotProceed;
    }
    if (common.Json()) {
        json result = {{"type", "generated"},      {"schema", pile::kJsonSchema},
                       {"generated", true},        {"seed", seed},
                       {"cells", board->Size()},   {"shuffled", options.shuffle},
                       {"unique", options.unique}, {"output", OutputJson(common.output)},
                       {"tiles", listed}};
        if (options.unique) {
            result["sets"] = unique.sets;
            result["changes"] = unique.changes;
        }
        out << result.dump() << '\n';
    }
    return kDone;
}

} // namespace

struct SolveCommands::Commands {
    CLI::App* solve = nullptr;
    CLI::App* generate = nullptr;
    SolveOptions solveOptions;
    GenerateOptions generateOptions;
};

SolveCommands::SolveCommands(CLI::App& app) : mCommands(std::make_unique<Commands>()) {
    SolveOptions& solve = mCommands->solveOptions;
    CLI::App* const solveCommand = app.add_subcommand(
        "solve", "Puts the tiles of a pile together so that every tab meets a notch, turning "
                 "them as needed, or counts the ways to.");
    mCommands->solve = solveCommand;
    solveCommand->add_option("BAG", solve.bag, "Pile file of the tiles")->required()->type_name("");
    solveCommand
        ->add_option("--board", solve.board,
                     "pile (the default): the cells that BAG lists; hexagon:N: a hexagon of side "
                     "N, centred on the canvas; or a pile file whose cells make the board")
        ->type_name("BOARD")
        ->check(kBoardName);
    solveCommand
        ->add_option("--border", solve.border,
                     "plain (the default): only plain edges on the board's border; any: any edge")
        ->type_name("EDGES")
        ->check(CLI::IsMember({"plain", "any"}).description(""));
    CLI::Option* count = solveCommand->add_flag(
        "--count", solve.count,
        "Count the solutions: two differ when some cell holds different edge codes; also up to "
        "turning the whole board where it maps onto itself");
    solveCommand
        ->add_option("--limit", solve.limit, "With --count: stop at N solutions (\"at least N\")")
        ->type_name("N")
        ->check(
            CLI::Range(std::int64_t{1}, std::numeric_limits<std::int64_t>::max()).description(""))
        ->needs(count);
    AddCommon(*solveCommand, solve.common,
              "Write the solved pile to OUT (standard output without it): line i holds the "
              "bag's tile i, turned and placed");
    solveCommand->footer("Exit status: 0 when solved (or counted at least one solution), 1 when "
                         "there is no solution, 2 for bad input or options, 3 when the time "
                         "limit or Ctrl-C stopped the search first.");

    GenerateOptions& generate = mCommands->generateOptions;
    CLI::App* const generateCommand = app.add_subcommand(
        "generate", "Makes a random set of tiles that fits a board, ready to cut or to solve.");
    mCommands->generate = generateCommand;
    generateCommand
        ->add_option("--board", generate.board,
                     "hexagon:N: a hexagon of side N, centred on the canvas; or a pile file "
                     "whose cells make the board")
        ->required()
        ->type_name("BOARD")
        ->check(kBoardName);
    generateCommand
        ->add_option("--plain", generate.plain,
                     "The share of shared edges that are two plain edges (the default 1/3); the "
                     "others are a tab and a notch")
        ->type_name("SHARE")
        ->check(kShare);
    generateCommand
        ->add_option("--seed", generate.seed,
                     "Seed of the random numbers: the same seed gives the same file")
        ->type_name("S");
    generateCommand->add_flag("--shuffle", generate.shuffle,
                              "Turn each tile at random and list them in a random order");
    generateCommand->add_flag("--unique", generate.unique,
                              "Make a set with exactly one solution up to turning the board "
                              "(the time limit is 10 seconds unless --time-limit says otherwise)");
    AddCommon(*generateCommand, generate.common,
              "Write the pile to OUT (standard output without it)");
    generateCommand->footer("Exit status: 0 when the set was written, 1 when it could not be "
                            "written, 2 for bad options, 3 when the time limit or Ctrl-C "
                            "stopped --unique before it found a set.");
}

SolveCommands::~SolveCommands() = default;

std::vector<CLI::App*> SolveCommands::Apps() const {
    return {mCommands->solve, mCommands->generate};
}

bool SolveCommands::Parsed() const {
    return mCommands->solve->parsed() || mCommands->generate->parsed();
}

int SolveCommands::Run(std::ostream& out, std::ostream& err, const pile::ReportStyle& textStyle) {
    mCommands->solveOptions.common.textStyle = textStyle;
    mCommands->generateOptions.common.textStyle = textStyle;
    if (mCommands->solve->parsed())
        return RunSolve(mCommands->solveOptions, out, err);
    return RunGenerate(mCommands->generateOptions, out, err);
}

} // namespace kortiva::cli
