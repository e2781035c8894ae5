#include "render/render.h"

#include "drawing/canvas.h"
#include "drawing/persistentimage.h"
#include "import/clearcanvas.h"
#include "import/pilefile.h"
#include "pile/failure.h"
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

#include <cstdint>
#include <memory>
#include <optional>
#include <streambuf>
#include <string>

namespace kortiva::render {
namespace {

// What laser cutters take for a cutting line: 0.001 inch.
constexpr double kHairlineMillimetres = 0.0254;
constexpr std::uint32_t kCutColour = 0xFF0000;
constexpr std::uint32_t kDrawingColour = 0x000000;
// Printers and viewers take a canvas pixel as 1/96 inch, as the SVG and PDF files say.
constexpr int kDotsPerMetre = 3780;

// Bytes held in memory, read in place.
class HeldBytes final : public std::streambuf {
public:
    explicit HeldBytes(std::string& bytes) {
        setg(bytes.data(), bytes.data(), bytes.data() + bytes.size());
    }
};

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

    reader::FieldReader Open() {
        if (mBytes)
            return reader::FieldReader(std::make_unique<HeldBytes>(*mBytes));
        return reader::OpenRegularFile(mName);
    }

private:
    std::string mName;
    std::optional<std::string> mBytes;
};

// Adds a warning when the pile, read whole, holds no tile.
void WarnIfEmpty(std::int64_t tiles, const pile::ReadOutcome& outcome, pile::Report& report) {
    if (tiles == 0 && !outcome.importFails)
        report.Add(pile::EmptyPileWarning());
}

// Reads the pile as the import does, up to the failure at which it stops, and hands each record
// read whole to onTile(const pile::ReadTile&). The diagnostics go to the report; without one, as
// for a reading that only measures, nowhere.
template <class OnTile> void ReadTiles(PileInput& input, pile::Report* report, OnTile&& onTile) {
    std::int64_t tiles = 0;
    pile::PileReading reading(pile::AfterFailure::Stop);
    reader::FieldReader pile = input.Open();
    reading.Read(
        pile,
        [&](const pile::ReadTile& read) {
            ++tiles;
            onTile(read);
        },
        [&](const pile::Diagnostic& diagnostic) {
            if (report)
                report->Add(diagnostic);
        });
    if (report)
        WarnIfEmpty(tiles, reading.Outcome(), *report);
}

// The import's drawing, on an image of the canvas's drawing area, as a PNG: each record that the
// import reads whole is drawn as the import draws it, up to the failure at which it stops.
QByteArray RenderPng(PileInput& input, pile::Report& report) {
    drawing::PersistentImage canvas(drawing::kDrawingAreaWidth, drawing::kDrawingAreaHeight);
    {
        const drawing::CanvasRegistration registration(canvas);
        Module1::ClearCanvas();
        ReadTiles(input, &report, [](const pile::ReadTile& read) {
            Module1::DrawTile(read.tile.centre.x, read.tile.centre.y, read.codes);
        });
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

// Draws each tile's own paths, its glyphs or its outline, into the sink as the tile is read.
template <class Sink>
void DrawTiles(PileInput& input, const pile::RenderOptions& options, Sink& sink,
               pile::Report* report) {
    if (!options.outline) {
        ReadTiles(input, report, [&](const pile::ReadTile& read) { DrawGlyphs(read.tile, sink); });
        return;
    }
    // Half the kerf each side of the cut: the piece keeps its drawn size.
    OutlinePaths outlines(options.kerf / 2 / MillimetresPerUnit(options.tileWidth));
    ReadTiles(input, report,
              [&](const pile::ReadTile& read) { outlines.Draw(read.tile, sink, report); });
}

// Writes the vector file as it is drawn. An SVG says its size first: fitted to what is drawn,
// the pile is read once to measure it and once more to write it. A PDF says it last.
void RenderVectors(PileInput& input, const pile::RenderOptions& options, pile::OutputFormat format,
                   std::streambuf& out, pile::Report& report) {
    const double millimetresPerUnit = MillimetresPerUnit(options.tileWidth);
    Stroke stroke{1, options.cut ? kCutColour : kDrawingColour};
    if (options.stroke)
        stroke.width = *options.stroke / millimetresPerUnit;
    else if (options.cut)
        stroke.width = kHairlineMillimetres / millimetresPerUnit;
    const auto page = [&](const Box& drawn) {
        return PageFor(drawn, options.fit, options.tileWidth, stroke.width);
    };
    const bool svg = format == pile::OutputFormat::Svg;

    if (options.cut) {
        CutPaths cut;
        {
            // What check says of the set: tiles listed twice or overlapping, edges that do not
            // fit.
            pile::TileSet set(report);
            ReadTiles(input, &report, [&](const pile::ReadTile& read) {
                set.Add(read.tile);
                cut.Add(read.tile);
            });
            set.Finish();
        }
        if (svg) {
            SvgWriter writer(out, page(cut.Bounds()), stroke);
            cut.Draw(writer);
            writer.Finish();
        } else {
            PdfWriter writer(out);
            cut.Draw(writer);
            writer.Finish(page(writer.Drawn()), stroke);
        }
        return;
    }
    if (svg) {
        BoxSink drawn;
        if (options.fit)
            DrawTiles(input, options, drawn, nullptr);
        SvgWriter writer(out, page(drawn.Drawn()), stroke);
        DrawTiles(input, options, writer, &report);
        writer.Finish();
    } else {
        PdfWriter writer(out);
        DrawTiles(input, options, writer, &report);
        writer.Finish(page(writer.Drawn()), stroke);
    }
}

} // namespace

int Render(const pile::RenderOptions& options, std::ostream& err) {
    return pile::RunCommand(err, [&] {
        const std::optional<pile::OutputFormat> format = pile::FormatOf(options);
        if (!format)
            throw pile::CommandError(options.output +
                                     ": the output's name must end in .png, .svg or .pdf");
        pile::Report report(err, options.style, options.input);
        // Nothing is written before the pile can be read.
        PileInput input(options.input);
        if (pile::IsSameFile(options.input, options.output))
            throw pile::CommandError("the output " + options.output +
                                     " is the pile itself: nothing was written");
        pile::OutputFile output(options.output);
        if (*format == pile::OutputFormat::Png) {
            const QByteArray bytes = RenderPng(input, report);
            output.sputn(bytes.constData(), bytes.size());
        } else {
            RenderVectors(input, options, *format, output, report);
        }
        output.Commit();
        return report.Errors() > 0 ? pile::kPileErrors : pile::kDone;
    });
}

} // namespace kortiva::render
