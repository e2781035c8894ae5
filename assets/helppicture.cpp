// Renders the help picture that the program shows on its canvas, as a PNG at the path given on
// the command line. scripts/draw-help-picture turns it into assets/VelmoraHelp.gif.

#include "drawing/canvas.h"
#include "drawing/persistentimage.h"
#include "grid/grid.h"
#include "import/pilefile.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPointF>
#include <QPolygonF>
#include <QRect>
#include <QRectF>
#include <QString>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <iostream>
#include <string_view>

namespace {

// The canvas's drawing area: the picture must fit it whole.
constexpr int kWidth = kortiva::drawing::kDrawingAreaWidth;
constexpr int kHeight = kortiva::drawing::kDrawingAreaHeight;
constexpr int kMargin = 22;
constexpr int kRight = kWidth - kMargin;
// The figures beside the text are centred on this column.
constexpr int kFigureCentre = 495;

const QColor kInk(0, 0, 0);
const QColor kAccent(128, 0, 128);
const QColor kPaper(255, 255, 255);

// Column 2, row 1, then six edge codes. kSampleCodes must repeat the last six characters; the
// field positions in DrawSampleRecord and the coordinates printed by DrawPlacement are written for
// this record and must change with it.
constexpr const char* kSampleRecord = "2,1,MF-MF-";
constexpr std::string_view kSampleCodes = "MF-MF-";

// A cell's vertex, from the top clockwise, as an offset from its centre.
QPointF Vertex(int index) {
    const kortiva::grid::Offset vertex = kortiva::grid::kVertices[static_cast<std::size_t>(index)];
    return {static_cast<double>(vertex.dx), static_cast<double>(vertex.dy)};
}

// Sizes are in pixels, so the layout does not shift with the resolution.
QFont Font(const char* family, int pixelSize, bool bold = false) {
    QFont font(QString::fromLatin1(family));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

// Must be made after the QGuiApplication, which fonts need; DrawHelpPicture makes one set and
// passes it to every section.
struct Fonts {
    QFont title = Font("DejaVu Sans", 34, true);
    QFont tagline = Font("DejaVu Sans", 14);
    QFont heading = Font("DejaVu Sans", 17, true);
    QFont body = Font("DejaVu Sans", 13);
    QFont bold = Font("DejaVu Sans", 13, true);
    QFont small = Font("DejaVu Sans", 11);
    QFont slotNumber = Font("DejaVu Sans", 13, true);
    QFont mono = Font("DejaVu Sans Mono", 13, true);
    QFont code = Font("DejaVu Sans Mono", 18, true);
    QFont record = Font("DejaVu Sans Mono", 26, true);
};

// Holds the font by reference, so the font must outlive the run; here the runs last for one call
// and the fonts for the whole picture.
struct Run {
    const QFont& font;
    QString text;
    QColor colour = kInk;
};

// Draws the runs one after another on one baseline; returns where the last one ends.
int DrawRuns(QPainter& painter, int x, int baseline, std::initializer_list<Run> runs) {
    for (const Run& run : runs) {
        painter.setFont(run.font);
        painter.setPen(run.colour);
        painter.drawText(x, baseline, run.text);
        // The advance counts spaces too, so runs that meet in mid-sentence carry their own, as in
        // " shows the dialog ".
        x += QFontMetrics(run.font).horizontalAdvance(run.text);
    }
    return x;
}

void DrawRule(QPainter& painter, int y) {
    painter.fillRect(kMargin, y, kRight - kMargin, 2, kAccent);
}

// The disc is 20 pixels wide and reaches from 16 above the baseline to 4 below, so the number sits
// level with the title, which starts 10 pixels to its right. The accent brush stays set on the
// painter afterwards.
void DrawHeading(QPainter& painter, const Fonts& fonts, int baseline, const QString& number,
                 const QString& title) {
    const QRectF disc(kMargin, baseline - 16, 20, 20);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kAccent);
    painter.drawEllipse(disc);
    painter.setFont(fonts.slotNumber);
    painter.setPen(kPaper);
    painter.drawText(disc, Qt::AlignCenter, number);
    DrawRuns(painter, kMargin + 30, baseline, {{fonts.heading, title, kAccent}});
}

// The tile of the sample record as the program draws it, by its own glyph routines.
QImage SampleTile(int size) {
    kortiva::drawing::PersistentImage image(size, size);
    // The glyph routines draw on the registered canvas, so this must stand before DrawTile and
    // last until the tile is drawn.
    const kortiva::drawing::CanvasRegistration registration(image);
    const auto centre = static_cast<std::int16_t>(size / 2);
    kortiva::Module1::DrawTile(centre, centre, kSampleCodes);
    return image.Image();
}

// The sample tile enlarged pixel for pixel, each edge slot numbered 1 to 6 in code order
// outside it and its code inside it, with a caption beneath.
void DrawSampleTile(QPainter& painter, const Fonts& fonts, QPointF centre) {
    constexpr int tileSize = 47;
    constexpr int scale = 4;
    const QImage tile = SampleTile(tileSize);
    // Fast transformation repeats pixels without blending, so each becomes a sharp 4 by 4 block
    // and the picture grows from 47 to 188 pixels.
    const QImage enlarged = tile.scaled(tileSize * scale, tileSize * scale, Qt::IgnoreAspectRatio,
                                        Qt::FastTransformation);
    // The tile's centre pixel lands on the given centre.
    const double half = (tileSize / 2) * scale + scale / 2.0;
    // Here half is 23 * 4 + 2 = 94, so the middle of the block made from pixel 23 falls on the
    // centre.
    painter.drawImage(QPointF(centre.x() - half, centre.y() - half), enlarged);

    // Each disc stands outside the middle of its edge, clear of a tab; each code stands inside,
    // clear of a notch.
    constexpr double discOffset = 40;
    constexpr double discRadius = 11;
    constexpr double codeOffset = 40;
    for (int slot = 0; slot < 6; ++slot) {
        // An edge runs from the vertex before its slot to the vertex of the same number. Adding 5
        // instead of taking 1 avoids a negative index: slot 0 runs from vertex 5 to vertex 0.
        const QPointF from = Vertex((slot + 5) % 6);
        const QPointF to = Vertex(slot);
        const QPointF edge = to - from;
        // A quarter turn of the edge. With the vertices clockwise and y pointing down, it points
        // out of the cell: an edge of (2, 1) leaving the top vertex gives (1, -2), right and up.
        QPointF outward(edge.y(), -edge.x());
        // Brought to length 1, so that the disc and code offsets are plain pixels and do not grow
        // with scale.
        outward /= std::hypot(outward.x(), outward.y());
        const QPointF middle = centre + (from + to) / 2 * scale;

        const QPointF discAt = middle + outward * discOffset;
        const QRectF disc(discAt.x() - discRadius, discAt.y() - discRadius, 2 * discRadius,
                          2 * discRadius);
        painter.setPen(Qt::NoPen);
        painter.setBrush(kAccent);
        painter.drawEllipse(disc);
        painter.setFont(fonts.slotNumber);
        painter.setPen(kPaper);
        painter.drawText(disc, Qt::AlignCenter, QString::number(slot + 1));

        const QPointF codeAt = middle - outward * codeOffset;
        const QRectF codeBox(codeAt.x() - 12, codeAt.y() - 12, 24, 24);
        painter.setFont(fonts.code);
        painter.setPen(kInk);
        painter.drawText(codeBox, Qt::AlignCenter, QString(QLatin1Char(kSampleCodes[slot])));
    }

    const QString caption = QStringLiteral("the tile ") + QString::fromLatin1(kSampleRecord) +
                            QStringLiteral(", enlarged");
    // Measured in the font that draws it, to centre the caption. Its baseline lies 28 pixels below
    // the enlarged tile, which ends 94 below the centre.
    const QFontMetrics captionMetrics(fonts.small);
    DrawRuns(painter, static_cast<int>(centre.x()) - captionMetrics.horizontalAdvance(caption) / 2,
             static_cast<int>(centre.y()) + 122, {{fonts.small, caption}});
}

// Seven cells: one and the six neighbours it shares its edges with, each labelled with its
// column and row.
void DrawNeighbours(QPainter& painter, const Fonts& fonts, QPointF centre) {
    constexpr double scale = 1.45;
    struct Neighbour {
        int column;
        int row;
    };
    // Entry 0 stays at column 0, row 0, the middle cell; the six steps fill entries 1 to 6.
    std::array<Neighbour, 7> cells{};
    for (std::size_t slot = 0; slot < kortiva::grid::kNeighbourSteps.size(); ++slot)
        cells[slot + 1] = {kortiva::grid::kNeighbourSteps[slot].columns,
                           kortiva::grid::kNeighbourSteps[slot].rows};
    // Gives the name alone for 0, else a sign and the size: c with 2 becomes c+2. A negative
    // offset gets the true minus sign U+2212, so its digits are taken from the absolute value.
    const auto offsetText = [](const char* name, int offset) {
        const QString base = QString::fromLatin1(name);
        if (offset == 0)
            return base;
        return base + (offset > 0 ? QStringLiteral("+") : QStringLiteral("\u2212")) +
               QString::number(std::abs(offset));
    };
    // DrawHeading left the accent brush on the shared painter; with it the hexagons would be
    // filled.
    painter.setBrush(Qt::NoBrush);
    for (const Neighbour& cell : cells) {
        // Steps and vertices take the same scale, so neighbouring outlines still meet along whole
        // edges.
        const QPointF at = centre + QPointF(cell.column * kortiva::grid::kColumnStep,
                                            cell.row * kortiva::grid::kRowStep) *
                                        scale;
        QPolygonF hexagon;
        for (int vertex = 0; vertex < kortiva::grid::kSlotCount; ++vertex)
            hexagon << at + Vertex(vertex) * scale;
        const bool middle = cell.column == 0 && cell.row == 0;
        painter.setPen(QPen(middle ? kAccent : kInk, middle ? 2.0 : 1.0));
        painter.drawPolygon(hexagon);
        painter.setFont(middle ? fonts.bold : fonts.small);
        painter.setPen(middle ? kAccent : kInk);
        const QRectF label(at.x() - 24, at.y() - 15, 48, 30);
        painter.drawText(label, Qt::AlignCenter,
                         offsetText("c", cell.column) + QStringLiteral("\n") +
                             offsetText("r", cell.row));
    }
}

void DrawHeader(QPainter& painter, const Fonts& fonts) {
    DrawRuns(painter, kMargin, 44, {{fonts.title, QStringLiteral("Kortiva"), kAccent}});
    DrawRuns(painter, kMargin, 68,
             {{fonts.tagline, QStringLiteral("Kortiva draws the hexagonal tiles listed in a pile "
                                             "file on a honeycomb grid.")}});
    DrawRule(painter, 80);
}

// Lines follow from top: for 110 the sentence stands at 136 and the five parts at 156 to 236, 20
// apart. The next heading's disc begins at 258, so another part would need the later sections
// moved.
void DrawOpening(QPainter& painter, const Fonts& fonts, int top) {
    DrawHeading(painter, fonts, top, QStringLiteral("1"), QStringLiteral("Open a pile file"));
    int y = top + 26;
    DrawRuns(painter, kMargin, y,
             {{fonts.bold, QStringLiteral("File > Open...")},
              {fonts.body, QStringLiteral(" shows the dialog ")},
              {fonts.bold, QStringLiteral("Velmora Pile Import [*.TXT]")},
              {fonts.body, QStringLiteral(":")}});
    struct Part {
        const char* caption;
        const char* use;
    };
    // The captions repeat those of the import dialog, as the window title above does, and must
    // change with them.
    constexpr std::array<Part, 5> parts{{
        {"Unit\u00e0:", "choose the drive"},
        {"Directory:", "double-click a folder to go into it"},
        {"Nome file:", "click a file in the list and its name appears here"},
        {"OK", "opens that file; so do Enter and a double-click on the file"},
        {"Annulla", "closes the dialog and opens nothing"},
    }};
    for (const Part& part : parts) {
        y += 20;
        // Decoded as UTF-8 because the first caption ends in a letter outside ASCII, which Latin-1
        // would turn into two wrong characters.
        DrawRuns(painter, kMargin + 16, y,
                 {{fonts.mono, QString::fromUtf8(part.caption), kAccent}});
        DrawRuns(painter, kMargin + 120, y, {{fonts.body, QString::fromUtf8(part.use)}});
    }
}

// The sample record below the line at `y`: its slot numbers above the codes, and a leader from
// each field to what it means. Gives the baseline below the last meaning.
int DrawSampleRecord(QPainter& painter, const Fonts& fonts, int y) {
    const int recordLeft = kMargin + 16;
    const int recordBaseline = y + 52;
    const QFontMetrics record(fonts.record);
    // The font has a fixed width, so the advance of one letter places every character: character n
    // starts at recordLeft + n * cell.
    const int cell = record.horizontalAdvance(QLatin1Char('M'));
    const QString sample = QString::fromLatin1(kSampleRecord);
    const int codesStart = static_cast<int>(sample.size()) - 6;
    for (int slot = 0; slot < 6; ++slot) {
        const QRect above(recordLeft + (codesStart + slot) * cell,
                          recordBaseline - record.ascent() - 14, cell, 16);
        painter.setFont(fonts.slotNumber);
        painter.setPen(kAccent);
        painter.drawText(above, Qt::AlignCenter, QString::number(slot + 1));
    }
    DrawRuns(painter, recordLeft, recordBaseline, {{fonts.record, sample}});

    struct Field {
        int firstChar;
        int charCount;
        const char* meaning;
    };
    // Ordered from right to left, so that the leaders do not cross: the codes take the highest
    // label, and the leaders of row and column pass below it.
    constexpr std::array<Field, 3> fields{{
        {4, 6, "six edge codes, slots 1 to 6"},
        {2, 1, "row"},
        {0, 1, "column"},
    }};
    const int labelLeft = recordLeft + cell * 8;
    const int under = recordBaseline + record.descent() + 2;
    int labelBaseline = recordBaseline + 26;
    // Square leaders stay crisp on whole pixels.
    painter.setRenderHint(QPainter::Antialiasing, false);
    // For y = 318 the labels stand at 396, 414 and 432, and 450 is returned.
    for (const Field& field : fields) {
        const int fieldLeft = recordLeft + field.firstChar * cell;
        const int x = fieldLeft + field.charCount * cell / 2;
        const int lineY = labelBaseline - 4;
        painter.setPen(QPen(kAccent, 1.0));
        if (field.charCount > 1)
            painter.drawLine(fieldLeft + 2, under, fieldLeft + field.charCount * cell - 2, under);
        painter.drawLine(x, under, x, lineY);
        painter.drawLine(x, lineY, labelLeft - 6, lineY);
        DrawRuns(painter, labelLeft, labelBaseline,
                 {{fonts.body, QString::fromLatin1(field.meaning)}});
        labelBaseline += 18;
    }
    // The painter is shared, and the discs and hexagons drawn after this need smooth edges.
    painter.setRenderHint(QPainter::Antialiasing, true);
    return labelBaseline;
}

// What each edge code draws, a line each from `y` on.
void DrawEdgeCodes(QPainter& painter, const Fonts& fonts, int y) {
    struct Code {
        const char* codes;
        const char* meaning;
    };
    constexpr std::array<Code, 4> codes{{
        {"M m", "male: a tab standing out of the tile"},
        {"F f", "female: a notch cut into the tile"},
        {"-", "plain: a straight edge"},
        {"other", "any other character: no edge there"},
    }};
    for (const Code& code : codes) {
        DrawRuns(painter, kMargin + 16, y,
                 {{fonts.mono, QString::fromLatin1(code.codes), kAccent}});
        DrawRuns(painter, kMargin + 72, y, {{fonts.body, QString::fromLatin1(code.meaning)}});
        y += 20;
    }
}

void DrawFormat(QPainter& painter, const Fonts& fonts, int top) {
    DrawHeading(painter, fonts, top, QStringLiteral("2"), QStringLiteral("Write a pile file"));
    int y = top + 26;
    DrawRuns(painter, kMargin, y,
             {{fonts.body, QStringLiteral("Plain text, one tile on each line, fields separated")}});
    y += 18;
    DrawRuns(painter, kMargin, y, {{fonts.body, QStringLiteral("by commas. For example:")}});
    // The record is drawn first and returns where the codes can start: with top 274, y is 318, the
    // record returns 450 and the four code lines stand at 460 to 520.
    DrawEdgeCodes(painter, fonts, DrawSampleRecord(painter, fonts, y) + 10);
}

void DrawPlacement(QPainter& painter, const Fonts& fonts, int top) {
    DrawHeading(painter, fonts, top, QStringLiteral("3"), QStringLiteral("Where a tile lands"));
    int y = top + 26;
    // Draws at y, then moves y on, so advance is the gap to the following line and the last line
    // passes 0. With top 550 the lines run from 576 to 700.
    const auto line = [&](std::initializer_list<Run> runs, int advance) {
        DrawRuns(painter, kMargin, y, runs);
        y += advance;
    };
    line({{fonts.body, QStringLiteral("A tile's centre, in pixels from the top left, y down:")}},
         22);
    line({{fonts.mono, QStringLiteral("x = %1 \u00d7 column + %2,  y = %3 \u00d7 row + %4")
                           .arg(kortiva::grid::kColumnStep)
                           .arg(kortiva::grid::kOrigin.x)
                           .arg(kortiva::grid::kRowStep)
                           .arg(kortiva::grid::kOrigin.y)}},
         22);
    // These two results are plain text, while the formula above takes its numbers from the grid;
    // after a change of step or origin they must be worked out again for column 2, row 1.
    line({{fonts.body, QStringLiteral("so ")},
          {fonts.mono, QStringLiteral("2,1")},
          {fonts.body, QStringLiteral(" lands at x = 84, y = 80.")}},
         26);
    line({{fonts.body, QStringLiteral("Neighbours share whole edges: column \u00b1 2 in the")}},
         18);
    line({{fonts.body, QStringLiteral("same row, column \u00b1 1 in the rows above and below.")}},
         18);
    line({{fonts.body, QStringLiteral("They fit together where male meets female,")}}, 18);
    line({{fonts.body, QStringLiteral("or plain meets plain.")}}, 0);
}

// Measured from the bottom edge, so it follows kHeight, unlike the sections above it.
void DrawFooter(QPainter& painter, const Fonts& fonts) {
    DrawRule(painter, kHeight - 32);
    DrawRuns(painter, kMargin, kHeight - 11,
             {{fonts.bold, QStringLiteral("?")},
              {fonts.body, QStringLiteral(" on the menu bar shows this picture again.     ")},
              {fonts.bold, QStringLiteral("File > Exit")},
              {fonts.body, QStringLiteral(" ends Kortiva.")}});
}

QImage DrawHelpPicture() {
    QImage picture(kWidth, kHeight, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so it is filled before painting.
    picture.fill(kPaper);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const Fonts fonts;
    DrawHeader(painter, fonts);
    DrawOpening(painter, fonts, 110);
    DrawFormat(painter, fonts, 274);
    // Stands beside section 2: centred at 402, the tile covers 308 to 496 and its caption stands
    // at 524, above the heading at 550.
    DrawSampleTile(painter, fonts, QPointF(kFigureCentre, 402));
    DrawPlacement(painter, fonts, 550);
    DrawNeighbours(painter, fonts, QPointF(kFigureCentre, 628));
    DrawFooter(painter, fonts);
    return picture;
}

} // namespace

// Returns 2 for wrong arguments and 1 where the picture cannot be written, so that a calling
// script can tell them apart.
int main(int argc, char* argv[]) {
    // Renders without a display; the offscreen platform still provides the system fonts.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform is chosen in this constructor, so the variable is set before it. It also takes
    // Qt's own options out of argc, so the test below counts what is left.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::cerr << "usage: kortiva_helppicture OUTPUT.png\n";
        return 2;
    }
    const QString output = QString::fromLocal8Bit(argv[1]);
    // The format is named, so the output is PNG whatever the extension of the path.
    if (!DrawHelpPicture().save(output, "PNG")) {
        std::cerr << "kortiva_helppicture: cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
