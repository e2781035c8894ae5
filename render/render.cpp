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
#include "solve/boardname.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPainter>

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
// A card's empty cells are outlined in light grey, for a player to lay the tiles on.
constexpr std::uint32_t kCellColour = 0xB4B4B4;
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

// The outlines of a card's cells, under what the canvas drew: grey where the canvas is white.
QImage WithCells(const QImage& drawn, const VectorPath& cells) {
    QImage image = drawn.convertToFormat(QImage::Format_Grayscale8);
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_Darken);
    painter.setPen(QColor(QRgb(kCellColour)));
    for (const Polyline& line : cells)
        painter.drawLine(QPointF(line.points.front().x, line.points.front().y),
                         QPointF(line.points.back().x, line.points.back().y));
    return image;
}

// The import's drawing, on an image of the canvas's drawing area, as a PNG: each record that the
// import reads whole is drawn as the import draws it, up to the failure at which it stops; on a
// card, over the outlines of its cells.
QByteArray RenderPng(PileInput& input, pile::Report& report, const VectorPath& cells) {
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
    QImage image = cells.empty()
                       ? canvas.Image().convertToFormat(QImage::Format_Mono, Qt::ThresholdDither)
                       : WithCells(canvas.Image(), cells);
    image.setDotsPerMeterX(kDotsPerMetre);
    image.setDotsPerMeterY(kDotsPerMetre);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The outlines of a card's empty cells: the board's, but for those that the pile's tiles stand on.
VectorPath CardCells(PileInput& input, const pile::RenderOptions& options, std::ostream& err) {
    const solve::Board board = solve::BoardNamed(options.board, {}, options.style, err);
    std::vector<bool> drawn(static_cast<std::size_t>(board.Size()));
    ReadTiles(input, nullptr, [&](const pile::ReadTile& read) {
        const int cell = board.IndexOf({read.tile.column, read.tile.row});
        if (cell != solve::kNoCell)
            drawn[static_cast<std::size_t>(cell)] = true;
    });
    return CellOutlines(board, drawn);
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
                   const VectorPath& cells, std::streambuf& out, pile::Report& report) {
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
    // A card's cells come first, under its tiles.
    const auto drawCells = [&](auto& writer) {
        if (cells.empty())
            return;
        writer.BeginStroke({stroke.width, kCellColour});
        Draw(cells, writer);
        writer.EndStroke();
    };
    if (svg) {
        BoxSink drawn;
        if (options.fit) {
            Draw(cells, drawn);
            DrawTiles(input, options, drawn, nullptr);
        }
        SvgWriter writer(out, page(drawn.Drawn()), stroke);
        drawCells(writer);
        DrawTiles(input, options, writer, &report);
        writer.Finish();
    } else {
        PdfWriter writer(out);
        drawCells(writer);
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
        // Standard input is read once.
        if (options.board == reader::kStandardInputName &&
            options.input == reader::kStandardInputName)
            throw pile::CommandError(
                "--board: the board and the pile cannot both come from standard input");
        pile::Report report(err, options.style, options.input);
        // Nothing is written before the pile can be read.
        PileInput input(options.input);
        if (pile::IsSameFile(options.input, options.output))
            throw pile::CommandError("the output " + options.output +
                                     " is the pile itself: nothing was written");
        const VectorPath cells =
            options.board.empty() ? VectorPath() : CardCells(input, options, err);
        pile::OutputFile output(options.output);
        if (*format == pile::OutputFormat::Png) {
            const QByteArray bytes = RenderPng(input, report, cells);
            output.sputn(bytes.constData(), bytes.size());
        } else {
            RenderVectors(input, options, *format, cells, output, report);
        }
        output.Commit();
        return report.Errors() > 0 ? pile::kPileErrors : pile::kDone;
    });
}

} // namespace kortiva::render
