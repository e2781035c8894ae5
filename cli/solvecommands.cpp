/*
 * Declares the options of `solve` and `generate` to CLI11 and hands the parsed values on to be
 * run. Parsing writes straight into two option structs that live on the heap behind SolveCommands,
 * because CLI11 and the callbacks keep references to them long after the functions that add the
 * options have returned. Validators look at the text of single options, needs and excludes rule
 * out combinations, and a final callback checks what those cannot express. The app has to be
 * parsed between construction and Run, and Run picks the command by which subcommand was parsed.
 */
#include "cli/solvecommands.h"

#include "cli/solveoptions.h"
#include "cli/solverun.h"
#include "solve/boardname.h"

#include <CLI/CLI.hpp>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <tuple>
#include <utility>

namespace kortiva::cli {
namespace {

// CLI11 takes an empty string from a validator as approval and other text as the error to show, so
// the problem found with the name becomes the message. The empty description keeps the validator
// from adding words of its own to the help.
const CLI::Validator
    kBoardName([](const std::string& board) { return solve::BoardNameProblem(board); }, "");

// generate makes the tiles, so there are none whose cells could make the board.
const CLI::Validator
    kBoardToFill([](const std::string& board) { return solve::BoardNameProblem(board, false); },
                 "");

// A share from 0 to 1: a decimal number or a fraction such as 1/3.
std::optional<double> ShareOf(const std::string& text) {
    // With a slash both sides are read as decimals and divided: "1/3" gives 1 over 3, about 0.333.
    // A zero below the slash is refused before the division. Without a slash the whole text is the
    // number.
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
    // Written as a negated range so that a NaN, for which each comparison is false, is refused
    // too. For a fraction only the quotient counts: "3/2" fails here with 1.5.
    if (!(value >= 0 && value <= 1))
        return std::nullopt;
    return value;
}

const CLI::Validator kShare(
    [](const std::string& text) {
        return ShareOf(text) ? std::string() : "expected a share from 0 to 1, such as 0.25 or 1/3";
    },
    "");

// Part I of K: whole numbers with 1 <= I <= K.
std::optional<std::pair<int, int>> PartOf(const std::string& text) {
    // "3/8" gives the pair 3 and 8; "0/8" and "9/8" are refused. That parts is at least 1 needs no
    // test of its own, since it follows from 1 <= part <= parts.
    const std::size_t slash = text.find('/');
    int part = 0;
    int parts = 0;
    if (slash == std::string::npos || !CLI::detail::lexical_cast(text.substr(0, slash), part) ||
        !CLI::detail::lexical_cast(text.substr(slash + 1), parts) || part < 1 || part > parts ||
        parts > 1000000)
        return std::nullopt;
    return std::pair{part, parts};
}

const CLI::Validator kPartName(
    [](const std::string& text) {
        return PartOf(text) ? std::string() : "expected I/K: part I of K parts, such as 3/8";
    },
    "");

const CLI::Validator kSeconds(
    [](const std::string& text) -> std::string {
        double value = 0;
        // The negated comparison refuses NaN as well as negative numbers. The upper bound keeps
        // the later conversion to clock ticks within range: with nanosecond ticks 1e9 seconds are
        // 1e18, below the 9.2e18 or so that a signed 64-bit count holds. Zero is accepted.
        if (!CLI::detail::lexical_cast(text, value) || !(value >= 0) || value > 1e9)
            return "expected seconds: a number of at least 0";
        return {};
    },
    "");

// --jobs N, whose help begins with what runs on the threads.
CLI::Option* AddJobs(CLI::App& command, int& jobs, const std::string& what) {
    // Without the option `jobs` keeps its 0, which the run reads as one thread for each core. The
    // range starts at 1, so that 0 cannot be typed and keeps this one meaning.
    return command.add_option("--jobs", jobs, what + " on N threads; one for each core without it")
        ->type_name("N")
        ->check(CLI::Range(1, 1024).description(""));
}

void AddCommon(CLI::App& command, CommonOptions& common, const char* outputHelp) {
    command.add_option("-o,--output", common.output, outputHelp)->type_name("OUT");
    command
        .add_option("--format", common.format,
                    "text (the default), or json: the result as one JSON object on standard "
                    "output")
        ->type_name("FORMAT")
        ->check(CLI::IsMember({"text", "json"}).description(""));
    // The value stays empty when the option is not given, instead of holding a default. The runs
    // need that difference, because the modes with a time limit of their own put in different
    // numbers of seconds.
    command.add_option("--time-limit", common.timeLimit, "Stop searching after SECONDS")
        ->type_name("SECONDS")
        ->check(kSeconds);
    command.add_flag("-q,--quiet", common.quiet, "Show no progress and no remarks");
    command.add_flag("-v,--verbose", common.verbose,
                     "Print the search's counters on standard error at the end");
}

CLI::App* AddSolve(CLI::App& app, SolveOptions& solve) {
    CLI::App* const command = app.add_subcommand(
        "solve", "Puts the tiles of a pile together so that every tab meets a notch, turning "
                 "them as needed, or counts the ways to.");
    // Not marked as required, because --add does without it; the final callback below decides
    // whether it is missing.
    command->add_option("BAG", solve.bag, "Pile file of the tiles")->type_name("");
    command
        ->add_option("--board", solve.board,
                     "pile (the default): the cells that BAG lists; hexagon:N: a hexagon of side "
                     "N, centred on the canvas; or a pile file whose cells make the board")
        ->type_name("BOARD")
        ->check(kBoardName);
    command
        ->add_option("--fixed", solve.fixed,
                     "A pile file of tiles of the bag that stand fixed on their cells, turned as "
                     "written; - for standard input")
        ->type_name("FILE");
    command
        ->add_option("--border", solve.border,
                     "plain (the default): only plain edges on the board's border; any: any edge")
        ->type_name("EDGES")
        ->check(CLI::IsMember({"plain", "any"}).description(""));
    CLI::Option* count = command->add_flag(
        "--count", solve.count,
        "Count the solutions: two differ when some cell holds different edge codes; also up to "
        "turning the whole board where it maps onto itself");
    // The field stays 0 without the option, and as the range starts at 1, a 0 can only mean that
    // no limit was given.
    CLI::Option* limit =
        command
            ->add_option("--limit", solve.limit,
                         "With --count: stop at N solutions (\"at least N\")")
            ->type_name("N")
            ->check(CLI::Range(std::int64_t{1}, std::numeric_limits<std::int64_t>::max())
                        .description(""))
            ->needs(count);
    CLI::Option* estimate =
        command
            ->add_flag("--estimate", solve.estimate,
                       "With --count: estimate the number of solutions from random probes of the "
                       "search, with a 95% interval, until the time limit (10 seconds unless "
                       "--time-limit says otherwise)")
            ->needs(count);
    CLI::Option* jobs =
        AddJobs(*command, solve.jobs,
                "With --count or --unique: count (or estimate), or look for a second solution,");
    CLI::Option* part = command
                            ->add_option_function<std::string>(
                                "--part",
                                [&solve](const std::string& text) {
                                    // CLI11 runs the check before this callback, so the text has
                                    // already passed PartOf and the optional holds a value. Both
                                    // fields are set together, which keeps part <= parts; without
                                    // the option they stay at 1 of 1, the whole count.
                                    std::tie(solve.part, solve.parts) = *PartOf(text);
                                },
                                "With --count: count part I of K only, to add up with --add: the K "
                                "parts cut the solutions apart, the same way on every machine")
                            ->type_name("I/K")
                            ->check(kPartName)
                            ->needs(count)
                            ->excludes(estimate)
                            ->excludes(limit);
    // An exclusion holds in both directions in CLI11, so it is stated once for each pair.
    estimate->excludes(limit);
    // Takes one or more files after a single --add. The option needs --count, which --unique
    // excludes, so parts cannot be added up in a uniqueness run either.
    command
        ->add_option("--add", solve.add,
                     "With --count: add up the parts that FILEs hold (the JSON objects of "
                     "--part, one a line; - for standard input) instead of counting; BAG is "
                     "then not given")
        ->type_name("FILE")
        ->expected(1, -1)
        ->needs(count)
        ->excludes(estimate)
        ->excludes(part);
    CLI::Option* unique =
        command
            ->add_flag("--unique", solve.unique,
                       "Tell whether the solution is the only one (up to turning the board): "
                       "write a first solution, then prove that there is no other, or find one")
            ->excludes(count);
    command
        ->add_option("--second", solve.second,
                     "With --unique: write a second solution, where there is one, to FILE")
        ->type_name("FILE")
        ->needs(unique);
    // BAG is needed unless the parts are added up; threads are for a count or a second solution.
    command->final_callback([&solve, jobs, count, unique] {
        // The callback runs once the command's values are filled in. Exactly one of BAG and --add
        // has to be there, which needs and excludes between options do not say. Throwing CLI11's
        // own errors lets the caller report these cases like other parse errors.
        if (solve.bag.empty() && solve.add.empty())
            throw CLI::RequiredError("BAG");
        if (!solve.bag.empty() && !solve.add.empty())
            throw CLI::ValidationError("BAG", "no BAG is given with --add: the parts name theirs");
        // Asks how often --jobs stood on the command line, not for its value. Needs would demand
        // all the options it names, while here either of two is enough.
        if (jobs->count() > 0 && count->count() == 0 && unique->count() == 0)
            throw CLI::ValidationError("--jobs requires --count or --unique");
    });
    AddCommon(*command, solve.common,
              "Write the solved pile to OUT (standard output without it): line i holds the "
              "bag's tile i, turned and placed");
    command->footer("Exit status: 0 when solved (or counted at least one solution, or with "
                    "--unique the solution is the only one), 1 when there is no solution (or "
                    "with --unique another one), 2 for bad input or options, 3 when the time "
                    "limit or Ctrl-C stopped the search first.");
    return command;
}

CLI::App* AddGenerate(CLI::App& app, GenerateOptions& generate) {
    CLI::App* const command = app.add_subcommand(
        "generate", "Makes a random set of tiles that fits a board, ready to cut or to solve.");
    command
        ->add_option("--board", generate.board,
                     "hexagon:N: a hexagon of side N, centred on the canvas; or a pile file "
                     "whose cells make the board")
        ->required()
        ->type_name("BOARD")
        ->check(kBoardToFill);
    // The share is parsed a second time here, after the check has accepted the same text, so the
    // optional can be dereferenced. Without the option the struct keeps its 1/3.
    command
        ->add_option_function<std::string>(
            "--plain",
            [&generate](const std::string& share) { generate.plainShare = *ShareOf(share); },
            "The share of shared edges that are two plain edges (the default 1/3); the "
            "others are a tab and a notch")
        ->type_name("SHARE")
        ->check(kShare);
    command
        ->add_option("--seed", generate.seed,
                     "Seed of the random numbers: the same seed gives the same file")
        ->type_name("S");
    command->add_flag("--shuffle", generate.shuffle,
                      "Turn each tile at random and list them in a random order");
    CLI::Option* unique =
        command->add_flag("--unique", generate.unique,
                          "Make a set with exactly one solution up to turning the board (the "
                          "time limit is 10 seconds unless --time-limit says otherwise)");
    CLI::Option* fixedOutput =
        command
            ->add_option("--fixed-output", generate.fixedOutput,
                         "With --unique: fix tiles of the set on their cells until its solution is "
                         "the only one, and write them to FILE, as few as it finds (the time limit "
                         "is 60 seconds unless --time-limit says otherwise)")
            ->type_name("FILE")
            ->needs(unique);
    // The needs form a chain: --jobs asks for --fixed-output, which asks for --unique. Only the
    // search for fixed tiles is given a number of threads.
    AddJobs(*command, generate.jobs, "With --fixed-output: search")->needs(fixedOutput);
    AddCommon(*command, generate.common, "Write the pile to OUT (standard output without it)");
    command->footer("Exit status: 0 when the set was written, 2 for bad options or an output "
                    "that cannot be written, 3 when the time limit or Ctrl-C stopped --unique "
                    "before it found a set, or --fixed-output before it tried every fixed tile "
                    "(the puzzle is then written as it stands: still one solution, but some "
                    "fixed tiles may not be needed).");
    return command;
}

} // namespace

// Holds what the parser writes to and which subcommand it belongs to. CLI11 keeps references to
// the fields, so this object must stay at one address for as long as the app may parse.
struct SolveCommands::Commands {
    SolveOptions solveOptions;
    GenerateOptions generateOptions;
    CLI::App* solve = nullptr;
    CLI::App* generate = nullptr;
};

SolveCommands::SolveCommands(CLI::App& app) : mCommands(std::make_unique<Commands>()) {
    mCommands->solve = AddSolve(app, mCommands->solveOptions);
    mCommands->generate = AddGenerate(app, mCommands->generateOptions);
}

// Defined here and not in the header, because unique_ptr needs the complete Commands to delete it.
SolveCommands::~SolveCommands() = default;

std::vector<CLI::App*> SolveCommands::Apps() const {
    return {mCommands->solve, mCommands->generate};
}

bool SolveCommands::Parsed() const {
    return mCommands->solve->parsed() || mCommands->generate->parsed();
}

// The style is known only after parsing, so it is put into both option sets here; the one that
// does not run ignores it. Without a parsed `solve` this runs generate, so callers ask Parsed
// first.
int SolveCommands::Run(std::ostream& out, std::ostream& err, const pile::ReportStyle& textStyle) {
    mCommands->solveOptions.common.textStyle = textStyle;
    mCommands->generateOptions.common.textStyle = textStyle;
    if (mCommands->solve->parsed())
        return RunSolve(mCommands->solveOptions, out, err);
    return RunGenerate(mCommands->generateOptions, out, err);
}

} // namespace kortiva::cli
