#include "render/render.h"

#include "drawing/canvas.h"
#include "drawing/persistentimage.h"
#include "grid/grid.h"
#include "import/clearcanvas.h"
#include "import/modulevariables.h"
#include "import/pilefile.h"
#include "pile/pilereading.h"
#include "pile/report.h"
#include "pile/tileset.h"
#include "reader/inputfiles.h"
#include "render/vectorfiles.h"
#include "render/vectorpaths.h"

#include <QFile>
#include <QSaveFile>

#include <exception>
#include <functional>
#include <vector>

namespace kortiva::render {
namespace {

// What laser cutters take for a cutting line: 0.001 inch.
constexpr double kHairlineMillimetres = 0.0254;
constexpr const char* kCutColour = "#FF0000";
constexpr const char* kDrawingColour = "#000000";

// Writes the file under a temporary name in its folder and renames it only when whole.
bool WriteOutput(const std::string& output, const std::function<bool(QIODevice&)>& write,
                 std::ostream& err) {
    QSaveFile file(QFile::decodeName(output.c_str()));
    if (file.open(QIODevice::WriteOnly) && write(file) && file.commit())
        return true;
    err << "kortiva-pile: error: cannot write " << output << ": "
        << file.errorString().toStdString() << '\n';
    file.cancelWriting();
    return false;
}

// The import itself, on an image of the canvas's drawing area.
bool RenderPng(const pile::RenderOptions& options, pile::Report& report, std::ostream& err) {
    drawing::PersistentImage canvas(drawing::kDrawingAreaWidth, drawing::kDrawingAreaHeight);
    bool imported = true;
    {
        const drawing::CanvasRegistration registration(canvas);
        // Where the main window puts the origin whenever it is activated, as before an import.
        Module1::OriginX = grid::kOrigin.x;
        Module1::OriginY = grid::kOrigin.y;
        Module1::ClearCanvas();
        try {
            Module1::DrawPileFile(options.input);
        } catch (const std::exception& failure) {
            reader::CloseAllFiles();
            imported = false;
            // The import names no field; reading the file again up to its failure does.
            const auto described = report.Errors();
            pile::ReadPile(
                options.input, pile::AfterFailure::Stop, [](const pile::ReadTile&) {},
                [&](const pile::Diagnostic& diagnostic) { report.Add(diagnostic); });
            if (report.Errors() == described)
                report.Add({pile::Severity::Error, std::nullopt, failure.what(), {}, {}});
        }
    }
    // Black on white only: a two-colour PNG holds the same pixels and takes a fraction of the
    // time to write.
    const QImage twoColours =
        canvas.Image().convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
    const bool written = WriteOutput(
        options.output, [&](QIODevice& file) { return twoColours.save(&file, "PNG"); }, err);
    return imported && written;
}

bool RenderVectors(const pile::RenderOptions& options, pile::OutputFormat format,
                   pile::Report& report, std::ostream& err) {
    std::vector<pile::Tile> tiles;
    const pile::ReadOutcome outcome = pile::ReadPile(
        options.input, pile::AfterFailure::Stop,
        [&](const pile::ReadTile& read) { tiles.push_back(read.tile); },
        [&](const pile::Diagnostic& diagnostic) { report.Add(diagnostic); });

    std::vector<VectorPath> paths;
    Page page{};
    Stroke stroke{1, kDrawingColour};
    if (options.cut) {
        // What check says of the set: tiles listed twice or overlapping, edges that do not fit.
        pile::TileSet set(report);
        for (const pile::Tile& tile : tiles)
            set.Add(tile);
        set.Finish();
        paths = CutPaths(tiles);
        page = PageFor(paths, options.fit, options.tileWidth);
        stroke = {kHairlineMillimetres / page.millimetresPerUnit, kCutColour};
    } else if (options.outline) {
        // Half the kerf each side of the cut: the piece keeps its drawn size.
        paths =
            OutlinePaths(tiles, options.kerf / 2 / MillimetresPerUnit(options.tileWidth), report);
        page = PageFor(paths, options.fit, options.tileWidth);
    } else {
        paths = GlyphPaths(tiles);
        page = PageFor(paths, options.fit, options.tileWidth);
    }
    if (options.stroke)
        stroke.width = *options.stroke / page.millimetresPerUnit;

    const bool written = WriteOutput(
        options.output,
        [&](QIODevice& file) {
            return format == pile::OutputFormat::Svg ? WriteSvg(paths, page, stroke, file)
                                                     : WritePdf(paths, page, stroke, file);
        },
        err);
    return !outcome.importFails && written;
}

} // namespace

int Render(const pile::RenderOptions& options, std::ostream& err) {
    pile::Report report(err, pile::Format::Text, false, options.input);
    const std::optional<pile::OutputFormat> format = pile::FormatOf(options.output);
    if (!format) {
        err << "kortiva-pile: error: " << options.output
            << ": the output's name must end in .png, .svg or .pdf\n";
        return 1;
    }
    const bool done = *format == pile::OutputFormat::Png
                          ? RenderPng(options, report, err)
                          : RenderVectors(options, *format, report, err);
    return done ? 0 : 1;
}

} // namespace kortiva::render
