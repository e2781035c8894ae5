#include "render/render.h"

#include "drawing/canvas.h"
#include "drawing/persistentimage.h"
#include "import/clearcanvas.h"
#include "import/pilefile.h"
#include "pile/exitstatus.h"
#include "pile/outputfile.h"
#include "pile/pilereading.h"
#include "pile/report.h"
#include "pile/tileset.h"
#include "reader/fieldreader.h"
#include "reader/inputfiles.h"
#include "render/vectorfiles.h"
#include "render/vectorpaths.h"

#include <QBuffer>
#include <QByteArray>

#include <memory>
#include <optional>
#include <sstream>
#include <vector>

namespace kortiva::render {
namespace {

// What laser cutters take for a cutting line: 0.001 inch.
constexpr double kHairlineMillimetres = 0.0254;
constexpr const char* kCutColour = "#FF0000";
constexpr const char* kDrawingColour = "#000000";
// Printers and viewers take a canvas pixel as 1/96 inch, as the SVG and PDF files say.
constexpr int kDotsPerMetre = 3780;

// The pile to draw, to be read as often as drawing needs: a file is opened anew each time, and
// standard input is read whole at first.
class PileInput {
public:
    // Throws reader::InputError when the pile cannot be read.
    explicit PileInput(const std::string& name) : mName(name) {
        if (name == reader::kStandardInputName)
            mBytes = reader::ReadStandardInput();
        else
            reader::OpenRegularFile(name);
    }

    reader::FieldReader Open() const {
        if (mBytes)
            return reader::FieldReader(std::make_unique<std::stringbuf>(*mBytes));
        return reader::OpenRegularFile(mName);
    }

private:
    std::string mName;
    std::optional<std::string> mBytes;
};

// Adds a warning when the pile, read whole, holds no tile.
void WarnIfEmpty(std::int64_t tiles, const pile::ReadOutcome& outcome, pile::Report& report) {
    if (tiles == 0 && !outcome.importFails)
        report.Add({pile::Severity::Warning,
                    "empty-pile",
                    std::nullopt,
                    "the pile holds no tiles",
                    {},
                    {}});
}

// The import's drawing, on an image of the canvas's drawing area, as a PNG: each record that the
// import reads whole is drawn as the import draws it, up to the failure at which it stops.
QByteArray RenderPng(const PileInput& input, pile::Report& report) {
    drawing::PersistentImage canvas(drawing::kDrawingAreaWidth, drawing::kDrawingAreaHeight);
    {
        const drawing::CanvasRegistration registration(canvas);
        Module1::ClearCanvas();
        std::int64_t tiles = 0;
        pile::PileReading reading(pile::AfterFailure::Stop);
        reader::FieldReader pile = input.Open();
        reading.Read(
            pile,
            [&](const pile::ReadTile& read) {
                ++tiles;
                Module1::DrawTile(read.tile.centre.x, read.tile.centre.y, read.codes);
            },
            [&](const pile::Diagnostic& diagnostic) { report.Add(diagnostic); });
        WarnIfEmpty(tiles, reading.Outcome(), report);
    }
    // Black on white only: a two-colour PNG holds the same pixels and takes a fraction of the
    // time to write.
    QImage twoColours = canvas.Image().convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
    twoColours.setDotsPerMeterX(kDotsPerMetre);
    twoColours.setDotsPerMeterY(kDotsPerMetre);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    twoColours.save(&buffer, "PNG");
    return bytes;
}

QByteArray RenderVectors(const PileInput& input, const pile::RenderOptions& options,
                         pile::OutputFormat format, pile::Report& report) {
    std::vector<pile::Tile> tiles;
    pile::PileReading reading(pile::AfterFailure::Stop);
    reader::FieldReader pile = input.Open();
    reading.Read(
        pile, [&](const pile::ReadTile& read) { tiles.push_back(read.tile); },
        [&](const pile::Diagnostic& diagnostic) { report.Add(diagnostic); });
    WarnIfEmpty(static_cast<std::int64_t>(tiles.size()), reading.Outcome(), report);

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

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (format == pile::OutputFormat::Svg)
        WriteSvg(paths, page, stroke, buffer);
    else
        WritePdf(paths, page, stroke, buffer);
    return bytes;
}

} // namespace

int Render(const pile::RenderOptions& options, std::ostream& err) {
    const std::optional<pile::OutputFormat> format = pile::FormatOf(options);
    if (!format) {
        err << "kortiva-pile: error: " << options.output
            << ": the output's name must end in .png, .svg or .pdf\n";
        return pile::kCannotProceed;
    }
    pile::Report report(err, options.style, options.input);
    try {
        // Nothing is written before the pile can be read.
        const PileInput input(options.input);
        if (pile::IsSameFile(options.input, options.output)) {
            err << "kortiva-pile: error: the output " << options.output
                << " is the pile itself: nothing was written\n";
            return pile::kCannotProceed;
        }
        pile::OutputFile output(options.output);
        const QByteArray bytes = *format == pile::OutputFormat::Png
                                     ? RenderPng(input, report)
                                     : RenderVectors(input, options, *format, report);
        output.sputn(bytes.constData(), bytes.size());
        output.Commit();
    } catch (const reader::InputError& error) {
        err << "kortiva-pile: error: " << error.what() << '\n';
        return pile::kCannotProceed;
    } catch (const pile::OutputError& error) {
        err << "kortiva-pile: error: " << error.what() << '\n';
        return pile::kCannotProceed;
    }
    return report.Errors() > 0 ? pile::kPileErrors : pile::kDone;
}

} // namespace kortiva::render
