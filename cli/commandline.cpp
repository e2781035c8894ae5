#include "cli/commandline.h"

#include "cli/solvecommands.h"
#include "pile/check.h"
#include "pile/renderoptions.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace kortiva::cli {
namespace {

constexpr int kUsageError = 2;

// A finite length in millimetres, above 0 or at least 0.
CLI::Validator Millimetres(bool zeroAllowed) {
    return CLI::Validator(
        [zeroAllowed](const std::string& text) -> std::string {
            double value = 0;
            if (!CLI::detail::lexical_cast(text, value) || !std::isfinite(value) || value < 0 ||
                (value == 0 && !zeroAllowed))
                return zeroAllowed ? "expected millimetres: a number of at least 0"
                                   : "expected millimetres: a number above 0";
            return {};
        },
        "");
}

const CLI::Validator kOutputName(
    [](const std::string& output) {
        return pile::FormatOf(output) ? std::string() : "the name must end in .png, .svg or .pdf";
    },
    "");

// `check` and what it reads into: the format is set once the options are parsed.
struct CheckCommand {
    CLI::App* command;
    pile::CheckOptions options;
    std::string format = "text";
};

void AddCheck(CLI::App& app, CheckCommand& check) {
    check.command = app.add_subcommand(
        "check", "Reports every mistake in pile files and each shared edge that does not fit.");
    check.command->add_option("FILE", check.options.files, "Pile files")->required()->type_name("");
    check.command
        ->add_option("--format", check.format,
                     "text (the default): FILE:LINE:COLUMN: severity: message; json: one object "
                     "a line")
        ->type_name("FORMAT")
        ->check(CLI::IsMember({"text", "json"}).description(""));
    check.command->add_flag("-q,--quiet", check.options.quiet,
                            "Print only the summary of each file");
    check.command->footer("Exit status: 1 when an error was reported (a failure that stops the "
                          "import, or a shared edge that does not fit), otherwise 0.");
}

// `render` and what it reads into, with the options that only vector files take.
struct RenderCommand {
    CLI::App* command;
    pile::RenderOptions options;
    std::vector<const CLI::Option*> vectorOnly;
};

void AddRender(CLI::App& app, RenderCommand& render) {
    pile::RenderOptions& options = render.options;
    CLI::App* const command = app.add_subcommand(
        "render", "Draws a pile file as the desktop program does, into a PNG, SVG or PDF file.");
    render.command = command;
    command->add_option("FILE", options.input, "Pile file")->required()->type_name("");
    command
        ->add_option("-o,--output", options.output,
                     "Output file; its extension chooses the format: .png is the canvas's "
                     "drawing area pixel for pixel, .svg and .pdf are vector paths")
        ->required()
        ->type_name("OUT")
        ->check(kOutputName);
    CLI::Option* fit =
        command->add_flag("--fit", options.fit, "Crop to the tiles with a small margin");
    CLI::Option* tileWidth = command
                                 ->add_option("--tile-width", options.tileWidth,
                                              "True scale: a tile is MM millimetres wide")
                                 ->type_name("MM")
                                 ->check(Millimetres(false));
    CLI::Option* stroke =
        command->add_option("--stroke", options.stroke, "Line width in millimetres")
            ->type_name("MM")
            ->check(Millimetres(false));
    CLI::Option* outline = command->add_flag(
        "--outline", options.outline, "One closed outline for each tile instead of edge glyphs");
    CLI::Option* cut = command
                           ->add_flag("--cut", options.cut,
                                      "A cutting file: every edge once, joined into as few red "
                                      "paths as possible, hairline unless --stroke is given")
                           ->needs(tileWidth)
                           ->excludes(outline);
    CLI::Option* kerf = command
                            ->add_option("--kerf", options.kerf,
                                         "With --outline: grow each outline by half of MM "
                                         "millimetres, so that the cut pieces keep their drawn "
                                         "size")
                            ->type_name("MM")
                            ->check(Millimetres(true))
                            ->needs(outline);
    command->footer("Exit status: 1 when the import would fail (what it draws up to the failure "
                    "is still written) or the output cannot be written, otherwise 0.");
    render.vectorOnly = {fit, tileWidth, stroke, outline, cut, kerf};
}

// A PNG is the canvas itself: it takes none of the options of vector files.
void RefuseVectorOptionsForPng(const RenderCommand& render) {
    if (!render.command->parsed() ||
        pile::FormatOf(render.options.output) != pile::OutputFormat::Png)
        return;
    for (const CLI::Option* option : render.vectorOnly) {
        if (option->count() > 0)
            throw CLI::ValidationError(option->get_name(), "applies only to SVG and PDF output");
    }
}

} // namespace

int RunCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                   const RenderFunction& renderer) {
    CLI::App app("Finds the mistakes in Kortiva pile files, checks that neighbouring tiles fit, "
                 "and draws piles as PNG, SVG or PDF files.",
                 "kortiva-pile");
    app.set_version_flag("--version", "kortiva-pile " KORTIVA_VERSION);
    app.require_subcommand(1);
    app.footer("Exit status: 0 when all is well, 1 when a problem was found, 2 for a usage error.");
    app.failure_message([](const CLI::App*, const CLI::Error& error) {
        return "kortiva-pile: error: " + std::string(error.what()) +
               "\nRun 'kortiva-pile --help' for more information.\n";
    });
    CheckCommand check;
    AddCheck(app, check);
    RenderCommand render;
    AddRender(app, render);
    SolveCommands solve(app);
    try {
        app.parse(argc, argv);
        RefuseVectorOptionsForPng(render);
    } catch (const CLI::ParseError& error) {
        const int status = app.exit(error, out, err);
        return status == 0 ? 0 : kUsageError;
    }
    if (check.command->parsed()) {
        check.options.format = check.format == "json" ? pile::Format::Json : pile::Format::Text;
        check.options.threads = std::max(1u, std::thread::hardware_concurrency());
        return pile::Check(check.options, out);
    }
    if (solve.Parsed())
        return solve.Run(out, err);
    return renderer(render.options);
}

} // namespace kortiva::cli
