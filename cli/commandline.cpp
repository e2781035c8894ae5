#include "cli/commandline.h"

#include "pile/check.h"
#include "pile/renderoptions.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cmath>
#include <string>
#include <thread>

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

} // namespace

int RunCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                   const RenderCommand& render) {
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

    pile::CheckOptions check;
    CLI::App* checkCommand = app.add_subcommand(
        "check", "Reports every mistake in pile files and each shared edge that does not fit.");
    checkCommand->add_option("FILE", check.files, "Pile files")->required()->type_name("");
    std::string format = "text";
    checkCommand
        ->add_option("--format", format,
                     "text (the default): FILE:LINE:COLUMN: severity: message; json: one object "
                     "a line")
        ->type_name("FORMAT")
        ->check(CLI::IsMember({"text", "json"}).description(""));
    checkCommand->add_flag("-q,--quiet", check.quiet, "Print only the summary of each file");
    checkCommand->footer("Exit status: 1 when an error was reported (a failure that stops the "
                         "import, or a shared edge that does not fit), otherwise 0.");

    pile::RenderOptions renderOptions;
    CLI::App* renderCommand = app.add_subcommand(
        "render", "Draws a pile file as the desktop program does, into a PNG, SVG or PDF file.");
    renderCommand->add_option("FILE", renderOptions.input, "Pile file")->required()->type_name("");
    renderCommand
        ->add_option("-o,--output", renderOptions.output,
                     "Output file; its extension chooses the format: .png is the canvas's "
                     "drawing area pixel for pixel, .svg and .pdf are vector paths")
        ->required()
        ->type_name("OUT")
        ->check(kOutputName);
    CLI::Option* fit = renderCommand->add_flag("--fit", renderOptions.fit,
                                               "Crop to the tiles with a small margin");
    CLI::Option* tileWidth = renderCommand
                                 ->add_option("--tile-width", renderOptions.tileWidth,
                                              "True scale: a tile is MM millimetres wide")
                                 ->type_name("MM")
                                 ->check(Millimetres(false));
    CLI::Option* stroke =
        renderCommand->add_option("--stroke", renderOptions.stroke, "Line width in millimetres")
            ->type_name("MM")
            ->check(Millimetres(false));
    CLI::Option* outline =
        renderCommand->add_flag("--outline", renderOptions.outline,
                                "One closed outline for each tile instead of edge glyphs");
    CLI::Option* cut =
        renderCommand
            ->add_flag("--cut", renderOptions.cut,
                       "A cutting file: every edge once, joined into as few red paths as "
                       "possible, hairline unless --stroke is given")
            ->needs(tileWidth)
            ->excludes(outline);
    CLI::Option* kerf =
        renderCommand
            ->add_option("--kerf", renderOptions.kerf,
                         "With --outline: grow each outline by half of MM millimetres, so "
                         "that the cut pieces keep their drawn size")
            ->type_name("MM")
            ->check(Millimetres(true))
            ->needs(outline);
    renderCommand->footer(
        "Exit status: 1 when the import would fail (what it draws up to the failure is still "
        "written) or the output cannot be written, otherwise 0.");

    try {
        app.parse(argc, argv);
        if (renderCommand->parsed() &&
            pile::FormatOf(renderOptions.output) == pile::OutputFormat::Png) {
            for (const CLI::Option* vectorOnly : {fit, tileWidth, stroke, outline, cut, kerf}) {
                if (vectorOnly->count() > 0)
                    throw CLI::ValidationError(vectorOnly->get_name(),
                                               "applies only to SVG and PDF output");
            }
        }
    } catch (const CLI::ParseError& error) {
        const int status = app.exit(error, out, err);
        return status == 0 ? 0 : kUsageError;
    }
    if (checkCommand->parsed()) {
        check.format = format == "json" ? pile::Format::Json : pile::Format::Text;
        check.threads = std::max(1u, std::thread::hardware_concurrency());
        return pile::Check(check, out);
    }
    return render(renderOptions);
}

} // namespace kortiva::cli
