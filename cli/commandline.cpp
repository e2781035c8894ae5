/*
 * Turns the arguments of kortiva-pile into one run of a subcommand and an exit status. RunProgram
 * wraps standard output and hands over to RunCommandLine, which registers the subcommands with
 * CLI11 and binds their options to local structs that the parser fills in place. Parse then looks
 * for an unknown command, runs the parser, refuses leftover arguments and settles what `render`
 * needs, in that order. Usage errors end in Refuse, which names the help to read. Only when Parse
 * returns no status is a command run, with its report style worked out from the parsed colour and
 * from which streams are terminals.
 */
#include "cli/commandline.h"

#include "cli/helpformat.h"
#include "cli/solvecommands.h"
#include "cli/suggestion.h"
#include "pile/check.h"
#include "pile/failure.h"
#include "pile/outputfile.h"
#include "pile/renderoptions.h"
#include "solve/boardname.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <iomanip>
#include <iostream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace kortiva::cli {
namespace {

// A canvas unit is 1/96 inch unless --tile-width says otherwise; a tile is 34 of them wide.
constexpr double kTileWidthAtCanvasScale = 34 * 25.4 / 96;

// A usage error named by what it is about, with the help to read.
struct UsageError {
    std::string message;
    std::string help; // the command whose --help to run: "kortiva-pile check"
};

// A length in millimetres as a decimal number, from `lowest` to `highest` (`lowest` itself only
// when `lowestAllowed`): digits with an optional point, no sign, exponent or unit.
CLI::Validator Millimetres(std::string what, double lowest, double highest, bool lowestAllowed) {
    // CLI11 takes an empty string from the function as acceptance and anything else as the error
    // message. The lambda captures by copy because the option keeps it long after this call has
    // returned.
    return CLI::Validator(
        [=](const std::string& text) -> std::string {
            // Compiled once for all lengths. "12", "12." and "1.5" match the first form and ".5"
            // the second; "-1", "1e3" and an empty text match neither, since regex_match must
            // cover the whole text.
            static const std::regex kDecimal(R"([0-9]+(\.[0-9]*)?|\.[0-9]+)");
            const bool decimal = std::regex_match(text, kDecimal);
            // The 0 for text that is no decimal is never judged as a length, because the test
            // below asks for `decimal` first. A number with too many digits for a double becomes
            // infinity and fails against `highest`.
            const double value = decimal ? std::strtod(text.c_str(), nullptr) : 0;
            // The lower bound is the only one that can be open: with 0, 10 and false, "0" is
            // refused and "10" accepted, while with 0, 1000 and true, "0" passes.
            if (decimal && value <= highest &&
                (value > lowest || (lowestAllowed && value == lowest)))
                return {};
            std::ostringstream expected;
            expected << '"' << text << "\" is not " << what << ": expected a decimal number ";
            if (lowestAllowed)
                expected << "from " << lowest << " to " << highest;
            else
                expected << "of more than " << lowest << " and at most " << highest;
            return expected.str();
        },
        "");
}

// How diagnostics are written: the format, and colour and lines when `terminal` and asked.
pile::ReportStyle StyleFor(const std::string& colour, bool terminal) {
    // NO_COLOR counts only when it has a value: set but empty, it is treated as not set. It is
    // consulted for "auto" alone, so an explicit "always" overrides it.
    const char* noColour = std::getenv("NO_COLOR");
    const bool colourWanted =
        colour == "always" || (colour == "auto" && (noColour == nullptr || *noColour == '\0'));
    // "always" into a pipe gives colour without source lines, since lines depend on the terminal
    // alone; "auto" into a pipe gives neither.
    return {.colour = colourWanted && (terminal || colour == "always"), .showLines = terminal};
}

// Binds --color to `colour` by reference. Without the option the string keeps its initial value,
// so the caller must start it at "auto". CLI11 appends a validator's description to the option's
// type name; the empty one leaves just WHEN there.
void AddColour(CLI::App* command, std::string& colour) {
    command
        ->add_option("--color", colour,
                     "auto (the default): coloured diagnostics on a terminal, unless NO_COLOR is "
                     "set; always; never")
        ->type_name("WHEN")
        ->check(CLI::IsMember({"auto", "always", "never"}).description(""));
}

// `check` and what it reads into: the style is settled once the options are parsed.
struct CheckCommand {
    // Owned by the app that created it; set by AddCheck, and valid only while that app lives.
    CLI::App* command;
    pile::CheckOptions options;
    // Kept as text because the parser writes strings; RunCheck turns it into a pile::Format.
    std::string format = "text";
    std::string colour = "auto";
};

// The parser holds references to the fields of `check`, so the struct must stay where it is,
// neither moved nor destroyed, until parsing is over.
void AddCheck(CLI::App& app, CheckCommand& check) {
    check.command = app.add_subcommand(
        "check", "Reports every mistake in pile files and each shared edge that does not fit.");
    check.command->add_option("FILE", check.options.files, "Pile files; - for standard input")
        ->required()
        ->type_name("");
    check.command
        ->add_option("--format", check.format,
                     "text (the default): FILE:LINE:COLUMN: severity: message; json: one object "
                     "a line")
        ->type_name("FORMAT")
        ->check(CLI::IsMember({"text", "json"}).description(""));
    // Parsed straight into the style, which RunCheck later replaces as a whole; it has to carry
    // this flag across.
    check.command->add_flag("-q,--quiet", check.options.style.quiet,
                            "Print only the summary of each file");
    AddColour(check.command, check.colour);
    check.command->footer("Exit status: 0 when no error was reported (warnings allowed); 1 when "
                          "an error was (a failure that stops the import, or a shared edge that "
                          "does not fit); 2 for a usage error or a file that cannot be read.");
}

// `render` and what it reads into, with the options that only vector files take.
struct RenderCommand {
    CLI::App* command;
    pile::RenderOptions options;
    // Empty means that --format was not given; SettleRender then leaves options.format as it is.
    std::string format;
    std::string colour = "auto";
    // Filled at the end of AddRender, and read by SettleRender to refuse these options for PNG.
    // The pointers belong to `command`.
    std::vector<const CLI::Option*> vectorOnly;
};

// As with AddCheck, `render` must stay in place until the parse is done. The options are declared
// in an order that lets later ones refer to earlier ones: --cut needs the pointers of --tile-width
// and --outline, and --kerf and --board need that of --outline.
void AddRender(CLI::App& app, RenderCommand& render) {
    pile::RenderOptions& options = render.options;
    CLI::App* const command = app.add_subcommand(
        "render", "Draws a pile file as the desktop program does, into a PNG, SVG or PDF file.");
    render.command = command;
    command->add_option("FILE", options.input, "Pile file; - for standard input")
        ->required()
        ->type_name("");
    command
        ->add_option("-o,--output", options.output,
                     "Output file, - for standard output; its extension chooses the format: .png "
                     "is the canvas's drawing area pixel for pixel, .svg and .pdf are vector paths")
        ->required()
        ->type_name("OUT");
    command
        ->add_option("--format", render.format,
                     "png, svg or pdf: the output's format, where its name does not say it")
        ->type_name("FORMAT")
        ->check(CLI::IsMember({"png", "svg", "pdf"}).description(""));
    CLI::Option* fit =
        command->add_flag("--fit", options.fit, "Crop to the tiles with a small margin");
    CLI::Option* tileWidth =
        command
            ->add_option("--tile-width", options.tileWidth,
                         "True scale: a tile is MM millimetres wide, from 1 to 1000")
            ->type_name("MM")
            ->check(Millimetres("a tile's width in millimetres", 1, 1000, true));
    // The lower bound is open here: a line of width 0 is refused, whereas a kerf of 0 is allowed.
    CLI::Option* stroke = command
                              ->add_option("--stroke", options.stroke,
                                           "Line width in millimetres, more than 0 and at most 10")
                              ->type_name("MM")
                              ->check(Millimetres("a line width in millimetres", 0, 10, false));
    CLI::Option* outline = command->add_flag(
        "--outline", options.outline, "One closed outline for each tile instead of edge glyphs");
    // Since --kerf needs --outline and --cut excludes it, the parser also keeps --kerf and --cut
    // from being used together.
    CLI::Option* cut = command
                           ->add_flag("--cut", options.cut,
                                      "A cutting file: every edge once, joined into as few red "
                                      "paths as possible, hairline unless --stroke is given")
                           ->needs(tileWidth)
                           ->excludes(outline);
    CLI::Option* kerf = command
                            ->add_option("--kerf", options.kerf,
                                         "With --outline: grow each outline by half of MM "
                                         "millimetres, narrower than a tile, so that the cut "
                                         "pieces keep their drawn size")
                            ->type_name("MM")
                            ->check(Millimetres("a kerf in millimetres", 0, 1000, true))
                            ->needs(outline);
    // The lambda passes on the text of solve::BoardNameProblem, where an empty answer accepts the
    // name. --board is absent from vectorOnly, so it can be used with PNG too.
    command
        ->add_option("--board", options.board,
                     "A puzzle card: outline the cells of the board (hexagon:N, or a pile file "
                     "whose cells make it) in light grey under FILE's tiles, the fixed tiles")
        ->type_name("BOARD")
        ->check(CLI::Validator(
            [](const std::string& board) { return solve::BoardNameProblem(board, false); }, ""))
        ->excludes(cut)
        ->excludes(outline);
    AddColour(command, render.colour);
    command->footer("Exit status: 0 when the whole pile was drawn (warnings allowed); 1 when an "
                    "error was reported (a failure at which the import stops, after which what "
                    "it draws up to the failure is still written, or an edge that does not "
                    "fit); 2 for a usage error, or a file that cannot be read or written, and "
                    "then nothing is written.");
    // A new option that makes no sense for pixels must be added to this list, or it would be
    // silently accepted with PNG output.
    render.vectorOnly = {fit, tileWidth, stroke, outline, cut, kerf};
}

// The format from --format or the output's name, what only vector files take, and a kerf that
// leaves something of a tile.
void SettleRender(RenderCommand& render) {
    // Runs after a successful parse and inside Parse's try block, so the CLI::ValidationError
    // thrown here is reported like the parser's own errors.
    pile::RenderOptions& options = render.options;
    // The validator of --format has let through only png, svg and pdf, so the last branch can only
    // mean pdf.
    if (!render.format.empty())
        options.format = render.format == "png"   ? pile::OutputFormat::Png
                         : render.format == "svg" ? pile::OutputFormat::Svg
                                                  : pile::OutputFormat::Pdf;
    // Comes before the comparison with Png below, which would otherwise quietly skip its checks
    // when there is no format at all.
    if (!pile::FormatOf(options))
        throw CLI::ValidationError("--output", "the name must end in .png, .svg or .pdf, or "
                                               "--format must name the format");
    if (pile::FormatOf(options) == pile::OutputFormat::Png) {
        // count() tells whether the option appeared on the command line, whatever value it was
        // given, so even a value equal to the default is refused for PNG.
        for (const CLI::Option* option : render.vectorOnly) {
            if (option->count() > 0)
                throw CLI::ValidationError(option->get_name(),
                                           "applies only to SVG and PDF output");
        }
    }
    // Without --tile-width a tile is 34 * 25.4 / 96 = 8.9958 millimetres wide, so --kerf 9 is
    // refused and --kerf 8.9 passes. This cannot be a validator on --kerf, because the limit
    // depends on another option that may come later on the command line.
    const double tileWidth = options.tileWidth.value_or(kTileWidthAtCanvasScale);
    if (options.kerf >= tileWidth) {
        std::ostringstream message;
        // Four significant digits turn the default width into 8.996 rather than a long fraction.
        message << std::setprecision(4) << '"' << options.kerf << "\" is not narrower than a tile, "
                << tileWidth << " millimetres wide";
        throw CLI::ValidationError("--kerf", message.str());
    }
}

// An argument left over in `command`: an option it does not know, or one argument too many.
std::optional<UsageError> LeftOver(CLI::App* command, const std::string& name) {
    // Finds something only because extras are allowed on the apps: CLI11 then collects
    // unrecognised arguments here instead of throwing an error in its own words. Only the first
    // one is reported.
    const std::vector<std::string> left = command->remaining();
    if (left.empty())
        return std::nullopt;
    const std::string& word = left.front();
    if (!word.starts_with("-"))
        return UsageError{"unexpected argument '" + word + "'", name};
    std::vector<std::string> known;
    // CLI11 stores long names without their dashes; they are put back so that they compare with
    // the word as typed. Short options are not suggested.
    for (const CLI::Option* option : command->get_options()) {
        for (const std::string& longName : option->get_lnames())
            known.push_back("--" + longName);
    }
    // Cuts off an attached value: "--formt=json" has its '=' at 7 and leaves "--formt". Without a
    // '=', find gives npos and the whole word stays.
    const std::string bare = word.substr(0, word.find('='));
    std::string message = "unknown option '" + bare + "'";
    if (const std::optional<std::string> nearest = Nearest(bare, known))
        message += "; did you mean '" + *nearest + "'?";
    return UsageError{message, name};
}

// Shared by the scan of the arguments below and by ShowHelp, so a mistyped command reads the same
// in both places. It points at the program's own help, as there is no command whose help could be
// shown.
UsageError UnknownCommand(const std::string& word, const std::vector<std::string>& commands) {
    std::string message = "unknown command '" + word + "'";
    if (const std::optional<std::string> nearest = Nearest(word, commands))
        message += "; did you mean '" + *nearest + "'?";
    return UsageError{message, "kortiva-pile"};
}

// The first argument that is no option, where a command is named, when it names none.
std::optional<UsageError> UnknownCommand(int argc, const char* const* argv,
                                         const std::vector<std::string>& commands) {
    // Starts at 1 to pass over the program's name.
    for (int at = 1; at < argc; ++at) {
        const std::string word = argv[at];
        // The program's own options, --help and --version, take no value, so the first word
        // without a dash cannot belong to one and must be the command.
        if (word.starts_with("-"))
            continue;
        if (std::find(commands.begin(), commands.end(), word) != commands.end())
            return std::nullopt;
        return UnknownCommand(word, commands);
    }
    // No command was named; that is left to the parser, which answers --help or --version or
    // complains that a command is required.
    return std::nullopt;
}

// Returns the status as well as writing the message, so that callers can end with `return
// Refuse(...)`.
int Refuse(const UsageError& error, std::ostream& err) {
    pile::TellError(err, error.message);
    err << "Run '" << error.help << " --help' for more information.\n";
    return pile::kCannotProceed;
}

// kortiva-pile's own help and options.
void DescribeProgram(CLI::App& app) {
    // Must run before any subcommand is added: CLI11 copies the formatter and the setting for
    // extras from the parent when it creates a subcommand.
    app.description("Finds the mistakes in Kortiva pile files, checks that neighbouring tiles "
                    "fit, draws piles as PNG, SVG or PDF files, solves bags of tiles and counts "
                    "their solutions, and makes sets of tiles that fit a board.");
    app.formatter(std::make_shared<WrappingFormatter>());
    app.set_version_flag("--version", "kortiva-pile " KORTIVA_VERSION);
    // Exactly one command. Once it is found, CLI11 no longer takes a later command name as a
    // command, so in `help check` the word "check" reaches help as its COMMAND.
    app.require_subcommand(1);
    app.allow_extras();
    app.footer("Run 'kortiva-pile help COMMAND' or 'kortiva-pile COMMAND --help' for the options "
               "of a command.\nExit status: 0 when all is well (warnings allowed), 1 when a pile "
               "has errors or a bag has no solution, 2 for a usage error or a file that cannot be "
               "read or written, 3 when a time limit or Ctrl-C stopped a search first.");
}

std::vector<std::string> NamesOf(const std::vector<CLI::App*>& commands) {
    std::vector<std::string> names;
    for (const CLI::App* command : commands)
        names.push_back(command->get_name());
    return names;
}

// The help that a usage error points at: that of the first command named, or kortiva-pile's.
std::string HelpFor(int argc, const char* const* argv, const std::vector<CLI::App*>& commands) {
    // Works on the raw arguments, as it is needed for errors that stop the parser before it could
    // say which command was meant. argc must be at least 1.
    for (const CLI::App* command : commands) {
        if (std::find(argv + 1, argv + argc, command->get_name()) != argv + argc)
            return "kortiva-pile " + command->get_name();
    }
    return "kortiva-pile";
}

// Parses the arguments, and refuses what is left over: the status to exit with where that ends
// the run (--help, --version, a usage error), none where a command is to run.
std::optional<int> Parse(CLI::App& app, const std::vector<CLI::App*>& commands,
                         RenderCommand& render, int argc, const char* const* argv,
                         std::ostream& out, std::ostream& err) {
    std::vector<std::string> names = NamesOf(commands);
    // `commands` holds only those with options and leftovers to examine; "help" is added here so
    // that it is accepted as a command and can be suggested.
    names.push_back("help");
    if (const std::optional<UsageError> unknown = UnknownCommand(argc, argv, names))
        return Refuse(*unknown, err);
    const std::string helpOf = HelpFor(argc, argv, commands);
    // CLI::Success derives from CLI::ParseError, so its handler has to come first; otherwise
    // --help and --version would end as usage errors.
    try {
        app.parse(argc, argv);
        if (const std::optional<UsageError> left = LeftOver(&app, "kortiva-pile"))
            return Refuse(*left, err);
        // Leftovers are refused before SettleRender runs, so a misspelt option is reported before
        // a complaint about the format that it may have caused.
        for (CLI::App* command : commands) {
            if (command->parsed()) {
                if (const std::optional<UsageError> left = LeftOver(command, helpOf))
                    return Refuse(*left, err);
            }
        }
        if (render.command->parsed())
            SettleRender(render);
    } catch (const CLI::Success& call) {
        // --help or --version.
        return app.exit(call, out, err);
    } catch (const CLI::ParseError& error) {
        // Takes errors from the parser and from SettleRender alike.
        return Refuse({error.what(), helpOf}, err);
    }
    return std::nullopt;
}

// `help`, and `help COMMAND`.
int ShowHelp(const CLI::App& app, const std::vector<CLI::App*>& commands, const std::string& topic,
             std::ostream& out, std::ostream& err) {
    if (topic.empty()) {
        out << app.help();
        return pile::kDone;
    }
    for (const CLI::App* command : commands) {
        if (command->get_name() == topic) {
            // The program's name is passed as the prefix, so that the usage line reads
            // "kortiva-pile check" and not just "check".
            out << command->help(app.get_name());
            return pile::kDone;
        }
    }
    return Refuse(UnknownCommand(topic, NamesOf(commands)), err);
}

int RunCheck(CheckCommand& check, bool terminal, std::ostream& out, std::ostream& err) {
    pile::ReportStyle& style = check.options.style;
    // Saved first, because the assignment below replaces the whole style, including the flag that
    // the parser stored in it.
    const bool quiet = style.quiet;
    // JSON takes neither colour nor source lines, so --color and the terminal have no effect on
    // it.
    style = check.format == "json" ? pile::ReportStyle{.format = pile::Format::Json}
                                   : StyleFor(check.colour, terminal);
    style.quiet = quiet;
    // hardware_concurrency may return 0 when the number is not known; at least one thread is asked
    // for.
    check.options.threads = std::max(1u, std::thread::hardware_concurrency());
    return pile::Check(check.options, out, err);
}

} // namespace

// The order matters: describe the program, add the commands, then parse. The structs below are
// written to by the parser through references, so they live in this frame until the chosen command
// has returned.
int RunCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                   const RenderFunction& renderer, Terminals terminals) {
    CLI::App app("", "kortiva-pile");
    DescribeProgram(app);
    CheckCommand check;
    AddCheck(app, check);
    RenderCommand render;
    AddRender(app, render);
    SolveCommands solve(app);
    std::vector<CLI::App*> commands = {check.command, render.command};
    for (CLI::App* command : solve.Apps())
        commands.push_back(command);
    // Lets CLI11 hand over what it does not recognise, so that LeftOver can name it and suggest a
    // near match.
    for (CLI::App* command : commands)
        command->allow_extras();
    std::string helpTopic;
    CLI::App* help = app.add_subcommand("help", "Shows the help of kortiva-pile or of a command.");
    help->add_option("COMMAND", helpTopic, "The command")->type_name("");

    if (const std::optional<int> ended = Parse(app, commands, render, argc, argv, out, err))
        return *ended;
    if (help->parsed())
        return ShowHelp(app, commands, helpTopic, out, err);
    if (check.command->parsed())
        return RunCheck(check, terminals.output, out, err);
    if (solve.Parsed())
        return solve.Run(out, err, StyleFor("auto", terminals.error));
    // One command is required and the others have returned above, so this is `render`. Its style
    // follows standard error, unlike that of `check`, which follows standard output.
    render.options.style = StyleFor(render.colour, terminals.error);
    return renderer(render.options);
}

int RunProgram(int argc, const char* const* argv, const RenderFunction& renderer) {
    // Nothing here writes through C's stdio; unsynchronised streams are much faster.
    std::ios::sync_with_stdio(false);
    // A file-size limit makes a write fail with its reason rather than end the program.
    std::signal(SIGXFSZ, SIG_IGN);
    // Results pass through this buffer, so that a failed write can be reported by Commit at the
    // end instead of being lost in the stream's state. Diagnostics go to std::cerr directly.
    pile::OutputFile standardOutput(pile::kStandardOutputName);
    std::ostream out(&standardOutput);
    const int status = RunCommandLine(argc, argv, out, std::cerr, renderer,
                                      {::isatty(STDOUT_FILENO) == 1, ::isatty(STDERR_FILENO) == 1});
    try {
        // Runs whatever the status, since a run that reported errors may have written output too.
        standardOutput.Commit();
    } catch (const pile::OutputError& error) {
        pile::TellError(std::cerr, error.what());
        // Takes the larger of the two, so a status already above kCannotProceed is not lowered by
        // the failed write.
        return std::max<int>(status, pile::kCannotProceed);
    }
    return status;
}

} // namespace kortiva::cli
