/*
 * Turns diagnostics into text or JSON on one stream and keeps the totals of errors and warnings.
 * Each diagnostic is counted, then, unless the report is quiet, built in mLine and written in one
 * call. The summary prints the totals as they stand, so it belongs after the last diagnostic.
 */
#include "pile/report.h"

#include "pile/json.h"
#include "reader/inputfiles.h"

#include <utility>

namespace kortiva::pile {
namespace {

// Compilers' colours: the place bold, an error red, a warning magenta, the caret green.
constexpr std::string_view kBold = "\033[1m";
constexpr std::string_view kRed = "\033[1;31m";
constexpr std::string_view kMagenta = "\033[1;35m";
constexpr std::string_view kGreen = "\033[1;32m";
constexpr std::string_view kPlain = "\033[0m";

// A missing position gives null rather than no key, so the objects keep the same keys throughout.
Json PositionOf(const std::optional<reader::Position>& where) {
    if (!where)
        return nullptr;
    return {{"line", where->line}, {"column", where->column}};
}

Json TileOf(const std::optional<TileRef>& tile) {
    if (!tile)
        return nullptr;
    // A negative slot means the tile as a whole, as in an overlap, and gives a null edge.
    return {{"cell", {{"column", tile->column}, {"row", tile->row}}},
            {"edge", tile->slot >= 0 ? Json(EdgeName(tile->slot)) : Json(nullptr)},
            {"at", PositionOf(tile->where)}};
}

} // namespace

// mShown is made from mFile, as `file` has been moved from by then; this needs mFile declared
// before mShown.
Report::Report(std::ostream& out, const ReportStyle& style, std::string file)
    : mOut(out), mStyle(style), mFile(std::move(file)), mShown(ShownName(mFile)) {
    // Standard input cannot be read again for its lines.
    if (mStyle.showLines && mStyle.format == Format::Text && !mStyle.quiet &&
        mFile != reader::kStandardInputName)
        mLines = std::make_unique<SourceLines>(mFile);
}

Report::~Report() = default;

void Report::Add(const Diagnostic& diagnostic) {
    // Counted before the quiet check, so that the summary of a quiet report still has the right
    // totals.
    Count(diagnostic.severity);
    if (!mStyle.quiet)
        Write(diagnostic);
}

void Report::Count(Severity severity) noexcept {
    ++(severity == Severity::Error ? mErrors : mWarnings);
}

void Report::Write(const Diagnostic& diagnostic) {
    mLine.clear();
    if (mStyle.format == Format::Text)
        WriteText(diagnostic);
    else
        WriteJson(diagnostic);
    mOut.write(mLine.data(), static_cast<std::streamsize>(mLine.size()));
}

void Report::WriteText(const Diagnostic& diagnostic) {
    const bool error = diagnostic.severity == Severity::Error;
    // Each painted piece ends its own colour, so the message and the source line after it stay
    // plain.
    const auto paint = [&](std::string_view colour, const auto&... text) {
        if (mStyle.colour)
            mLine += colour;
        AppendTo(mLine, text...);
        if (mStyle.colour)
            mLine += kPlain;
    };
    // With a position this gives "a.txt:3:7: error: ...", without one "a.txt: error: ...".
    if (diagnostic.where)
        paint(kBold, mShown, ':', diagnostic.where->line, ':', diagnostic.where->column, ':');
    else
        paint(kBold, mShown, ':');
    mLine += ' ';
    paint(error ? kRed : kMagenta, error ? "error:" : "warning:");
    AppendTo(mLine, ' ', diagnostic.message, '\n');
    // mLines is null for standard input and wherever lines are not asked for.
    if (!mLines || !diagnostic.where)
        return;
    // The file is read again here, and may no longer give the line; the message then stands alone.
    // Line and caret get the same four blanks, which keeps the caret under its column.
    if (const std::optional<std::string> line = mLines->Line(diagnostic.where->line)) {
        AppendTo(mLine, "    ", *line, '\n', "    ");
        paint(kGreen, CaretUnder(*line, diagnostic.where->column));
        mLine += '\n';
    }
}

void Report::WriteJson(const Diagnostic& diagnostic) {
    // JSON carries the name as given, "-" for standard input, where the text shows "<stdin>".
    Json object = JsonObject("diagnostic", mFile);
    object["at"] = PositionOf(diagnostic.where);
    object["severity"] = diagnostic.severity == Severity::Error ? "error" : "warning";
    object["code"] = diagnostic.code;
    object["message"] = diagnostic.message;
    object["tile"] = TileOf(diagnostic.tile);
    object["other"] = TileOf(diagnostic.other);
    mLine = JsonLine(object);
}

// Written for a quiet report too, straight to the stream.
void Report::Summarize(const Figures& figures) {
    if (mStyle.format == Format::Json) {
        Json object = JsonObject("summary", mFile);
        object["tiles"] = figures.tiles;
        object["fitting"] = figures.fitting;
        object["mismatched"] = figures.mismatched;
        object["open"] = figures.open;
        object["errors"] = mErrors;
        object["warnings"] = mWarnings;
        object["import_fails"] = figures.importFails;
        object["import_stops"] = PositionOf(figures.importStops);
        mOut << JsonLine(object);
        return;
    }
    if (mStyle.colour)
        mOut << kBold;
    mOut << mShown << ':';
    if (mStyle.colour)
        mOut << kPlain;
    // Two tiles sharing one fitting edge give "2 tiles, 1 shared edge fits, 0 do not, 10 edges
    // open; 0 errors, 0 warnings".
    mOut << ' ' << Counted(figures.tiles, "tile", "tiles") << ", "
         << Counted(figures.fitting, "shared edge fits", "shared edges fit") << ", "
         << figures.mismatched << (figures.mismatched == 1 ? " does not" : " do not") << ", "
         << Counted(figures.open, "edge open", "edges open") << "; "
         << Counted(mErrors, "error", "errors") << ", "
         << Counted(mWarnings, "warning", "warnings");
    if (figures.importFails) {
        mOut << "; Kortiva would stop at the first error";
        // There is no line to name when the file could not be opened.
        if (figures.importStops)
            mOut << ", on line " << figures.importStops->line;
    }
    mOut << '\n';
}

} // namespace kortiva::pile
