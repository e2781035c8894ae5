#include "pilefolder.h"
#include "recordingcanvas.h"
#include "vectorfile.h"

#include "drawing/edgeglyphs.h"
#include "import/modulevariables.h"
#include "import/pilefile.h"
#include "reader/fieldreader.h"
#include "reader/inputfiles.h"
#include "render/render.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace kortiva::render {
namespace {

using grid::EdgeKind;
using testing::ParsePdf;
using testing::ParseSvg;
using testing::RecordingCanvas;
using testing::Segment;
using testing::SegmentsOf;

struct RenderRun {
    int status;
    std::string err;
    QByteArray output;
};

class RenderTest : public testing::PileFolderTest {
protected:
    RenderRun Render(pile::RenderOptions options) {
        options.output = PathOf(options.output);
        std::ostringstream err;
        const int status = render::Render(options, err);
        QFile file(QString::fromStdString(options.output));
        return {status, err.str(), file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray()};
    }

    // What the import draws of the file, up to its failure.
    static std::vector<Segment> CanvasSegments(const std::string& path) {
        Module1::OriginX = grid::kOrigin.x;
        Module1::OriginY = grid::kOrigin.y;
        RecordingCanvas canvas;
        try {
            Module1::DrawPileFile(path);
        } catch (const std::exception&) {
            reader::CloseAllFiles();
        }
        return canvas.Segments();
    }
};

double Length(const Segment& segment) {
    return std::hypot(segment.to.x - segment.from.x, segment.to.y - segment.from.y);
}

// The same segment whichever way it runs.
Segment Unordered(const Segment& segment) {
    return segment.to < segment.from ? Segment{segment.to, segment.from} : segment;
}

bool ComesBefore(const Segment& one, const Segment& other) {
    return std::tie(one.from, one.to) < std::tie(other.from, other.to);
}

double DistanceToSegment(const Point& point, const Point& from, const Point& to) {
    const double dx = to.x - from.x;
    const double dy = to.y - from.y;
    const double along = std::clamp(
        ((point.x - from.x) * dx + (point.y - from.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(point.x - from.x - along * dx, point.y - from.y - along * dy);
}

double DistanceToOutline(const Point& point, const Polyline& outline) {
    double nearest = INFINITY;
    const std::size_t count = outline.points.size();
    for (std::size_t at = 0; at < count; ++at)
        nearest = std::min(nearest, DistanceToSegment(point, outline.points[at],
                                                      outline.points[(at + 1) % count]));
    return nearest;
}

std::vector<Point> PointsOf(const std::vector<VectorPath>& paths) {
    std::vector<Point> points;
    for (const auto& path : paths) {
        for (const Polyline& subpath : path)
            points.insert(points.end(), subpath.points.begin(), subpath.points.end());
    }
    return points;
}

// How far the points reach left and right.
std::pair<double, double> Across(const std::vector<Point>& points) {
    const auto [left, right] =
        std::minmax_element(points.begin(), points.end(),
                            [](const Point& one, const Point& other) { return one.x < other.x; });
    return {left->x, right->x};
}

bool Inside(const Point& point, const Polyline& outline) {
    bool inside = false;
    const std::size_t count = outline.points.size();
    for (std::size_t at = 0, before = count - 1; at < count; before = at++) {
        const Point& a = outline.points[at];
        const Point& b = outline.points[before];
        if ((a.y > point.y) != (b.y > point.y) &&
            point.x < (b.x - a.x) * (point.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

TEST_F(RenderTest, SvgPathsAreTheCanvasSegmentsGlyphByGlyph) {
    const std::string pile = WritePile("2,1,MF-MF-\n0,0,mf\n1924,0,--M---\n-3,2,x-F\n");
    const RenderRun run = Render({.input = pile, .output = "pile.svg"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const testing::SvgFile svg = ParseSvg(run.output);
    EXPECT_EQ(svg.viewBox, "0 0 636 746");
    EXPECT_EQ(svg.width, "636");
    EXPECT_EQ(svg.height, "746");
    EXPECT_EQ(svg.stroke, "#000000");
    ASSERT_EQ(svg.paths.size(), 16u) << "one path for each glyph drawn";
    std::vector<Segment> drawn;
    for (const auto& path : svg.paths) {
        const std::vector<Segment> glyph = SegmentsOf(path);
        EXPECT_EQ(path.size(), 1u) << "each glyph one unbroken chain";
        EXPECT_TRUE(glyph.size() == 5 || glyph.size() == 1) << glyph.size();
        drawn.insert(drawn.end(), glyph.begin(), glyph.end());
    }
    EXPECT_EQ(drawn, CanvasSegments(pile));
}

TEST_F(RenderTest, FailingFileDrawsWhatTheImportDrewAndTellsWhy) {
    const std::string pile = WritePile("0,0,------\n2,0,M\n4,x,------\n6,0,------\n");
    const RenderRun run = Render({.input = pile, .output = "pile.svg"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, pile + ":3:3: error: the row is \"x\", expected a whole number from -32768 "
                              "to 32767\n");
    std::vector<Segment> drawn;
    for (const auto& path : ParseSvg(run.output).paths) {
        const std::vector<Segment> glyph = SegmentsOf(path);
        drawn.insert(drawn.end(), glyph.begin(), glyph.end());
    }
    EXPECT_EQ(drawn, CanvasSegments(pile));
}

TEST_F(RenderTest, TileWidthGivesTrueScaleInSvgAndPdf) {
    const std::string pile = WritePile("0,0,------\n");
    constexpr double kTileWidth = 25;
    constexpr double kMillimetresPerUnit = kTileWidth / 34;

    const testing::SvgFile canvas =
        ParseSvg(Render({.input = pile, .output = "canvas.svg", .tileWidth = kTileWidth}).output);
    EXPECT_EQ(canvas.viewBox, "0 0 636 746");
    EXPECT_NEAR(canvas.width.chopped(2).toDouble(), 636 * kMillimetresPerUnit, 1e-4);
    EXPECT_TRUE(canvas.width.endsWith("mm") && canvas.height.endsWith("mm"));
    EXPECT_NEAR(canvas.height.chopped(2).toDouble(), 746 * kMillimetresPerUnit, 1e-4);

    const testing::SvgFile fitted = ParseSvg(
        Render({.input = pile, .output = "fit.svg", .fit = true, .tileWidth = kTileWidth}).output);
    const QStringList box = fitted.viewBox.split(' ');
    ASSERT_EQ(box.size(), 4);
    const auto [left, right] = Across(PointsOf(fitted.paths));
    const double millimetresPerUnit = fitted.width.chopped(2).toDouble() / box[2].toDouble();
    EXPECT_NEAR((right - left) * millimetresPerUnit, kTileWidth, 1e-4);
    EXPECT_LT(box[0].toDouble(), left) << "a margin round the tile";
    EXPECT_GT(box[0].toDouble() + box[2].toDouble(), right);

    const RenderRun pdf =
        Render({.input = pile, .output = "fit.pdf", .fit = true, .tileWidth = kTileWidth});
    ASSERT_EQ(pdf.status, 0) << pdf.err;
    const testing::PdfPage page = ParsePdf(pdf.output);
    ASSERT_EQ(page.problem, "");
    double scale = 1;
    for (const std::vector<double>& transform : page.transforms)
        scale *= transform[0];
    const auto [pageLeft, pageRight] = Across(page.points);
    constexpr double kMillimetresPerPoint = 25.4 / 72;
    EXPECT_NEAR((pageRight - pageLeft) * scale * kMillimetresPerPoint, kTileWidth, 1e-4);
    // The page is the fitted box itself, not rounded to whole points.
    EXPECT_NEAR(page.mediaWidth * kMillimetresPerPoint, box[2].toDouble() * kMillimetresPerUnit,
                1e-4);
    EXPECT_NEAR(page.mediaHeight * kMillimetresPerPoint, box[3].toDouble() * kMillimetresPerUnit,
                1e-4);
}

// The same drawing as an SVG and as a PDF: the PDF's structure holds, its paths are the SVG's,
// with the same stroke, and its transform takes the viewBox onto its page.
struct SameDrawingCase {
    const char* name;
    const char* pile;
    pile::RenderOptions options;
};

void PrintTo(const SameDrawingCase& row, std::ostream* out) {
    *out << row.name;
}

class SameDrawingTest : public RenderTest, public ::testing::WithParamInterface<SameDrawingCase> {};

TEST_P(SameDrawingTest, PdfHoldsTheSvgsPathsOnItsPage) {
    const SameDrawingCase& row = GetParam();
    pile::RenderOptions options = row.options;
    options.input = WritePile(row.pile, options.input);
    const std::string name = options.output;
    options.output = name + ".svg";
    const RenderRun svgRun = Render(options);
    options.output = name + ".pdf";
    const RenderRun pdfRun = Render(options);
    ASSERT_LE(svgRun.status, 1) << svgRun.err;
    EXPECT_EQ(pdfRun.status, svgRun.status);
    EXPECT_EQ(pdfRun.err, svgRun.err);

    const testing::SvgFile svg = ParseSvg(svgRun.output);
    const testing::PdfPage pdf = ParsePdf(pdfRun.output);
    ASSERT_EQ(pdf.problem, "");
    EXPECT_EQ(pdf.paths, svg.paths);
    EXPECT_EQ(pdf.lineWidth, svg.strokeWidth);
    EXPECT_EQ(pdf.colour, (svg.stroke == "#FF0000" ? std::vector<double>{1, 0, 0}
                                                   : std::vector<double>{0, 0, 0}));

    ASSERT_EQ(pdf.transforms.size(), 1u);
    const std::vector<double>& t = pdf.transforms[0];
    const QStringList box = svg.viewBox.split(' ');
    ASSERT_EQ(box.size(), 4);
    const double left = box[0].toDouble();
    const double top = box[1].toDouble();
    const double right = left + box[2].toDouble();
    const double bottom = top + box[3].toDouble();
    const double millimetresPerUnit = options.tileWidth ? *options.tileWidth / 34 : 25.4 / 96;
    EXPECT_NEAR(t[0], millimetresPerUnit / 25.4 * 72, 1e-9);
    EXPECT_EQ(t[1], 0);
    EXPECT_EQ(t[2], 0);
    EXPECT_EQ(t[3], -t[0]) << "y runs down the canvas and up the page";
    EXPECT_NEAR(t[0] * left + t[4], 0, 1e-4);
    EXPECT_NEAR(t[3] * bottom + t[5], 0, 1e-4);
    EXPECT_NEAR(t[0] * right + t[4], pdf.mediaWidth, 1e-4);
    EXPECT_NEAR(t[3] * top + t[5], pdf.mediaHeight, 1e-4);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Drawings, SameDrawingTest, ::testing::Values(
    SameDrawingCase{"Glyphs",     "2,1,MF-MF-\n0,0,mf\n1924,0,--M---\n-3,2,x-F\n",
        {.input = "pile.txt", .output = "glyphs"}},
    SameDrawingCase{"Fitted",     "2,1,MF-MF-\n0,0,mf\n-3,2,x-F\n",
        {.input = "pile.txt", .output = "fitted", .fit = true, .tileWidth = 25}},
    SameDrawingCase{"Failing",    "0,0,MF-MF-\n2,0,M\n4,x,------\n6,0,------\n",
        {.input = "pile.txt", .output = "failing", .fit = true}},
    SameDrawingCase{"Outlines",   "0,0,MFMmfF\n2,0,------\n1,1,--M\n",
        {.input = "pile.txt", .output = "outlines", .fit = true, .tileWidth = 29, .outline = true,
         .kerf = 0.37}},
    SameDrawingCase{"Cut",        "1,1,F-----\n0,0,--MM--\n2,0,-----F\n",
        {.input = "pile.txt", .output = "cut", .fit = true, .tileWidth = 30, .cut = true}},
    SameDrawingCase{"WideStroke", "0,0,------\n",
        {.input = "pile.txt", .output = "wide", .fit = true, .stroke = 7}},
    SameDrawingCase{"Empty",      "", {.input = "pile.txt", .output = "empty", .fit = true}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(RenderTest, FitLeavesRoomForHalfTheStroke) {
    // 34 mm tiles: a canvas unit is a millimetre.
    const std::string pile = WritePile("0,0,MF-MF-\n");
    for (const auto& [stroke, margin] : {std::pair{0.5, 5.0}, {10.0, 5.0}, {30.0, 15.0}}) {
        const RenderRun run = Render(
            {.input = pile, .output = "fit.svg", .fit = true, .tileWidth = 34, .stroke = stroke});
        const testing::SvgFile svg = ParseSvg(run.output);
        const QStringList box = svg.viewBox.split(' ');
        ASSERT_EQ(box.size(), 4);
        const std::vector<Point> points = PointsOf(svg.paths);
        const auto [left, right] = Across(points);
        const auto [top, bottom] = std::minmax_element(
            points.begin(), points.end(),
            [](const Point& one, const Point& other) { return one.y < other.y; });
        EXPECT_NEAR(left - box[0].toDouble(), margin, 1e-9) << stroke;
        EXPECT_NEAR(top->y - box[1].toDouble(), margin, 1e-9) << stroke;
        EXPECT_NEAR(box[0].toDouble() + box[2].toDouble() - right, margin, 1e-9) << stroke;
        EXPECT_NEAR(box[1].toDouble() + box[3].toDouble() - bottom->y, margin, 1e-9) << stroke;
    }
}

// Every coordinate as a path's data and a content stream hold it: at most four decimals, no
// trailing zeros, never "-0".
TEST_F(RenderTest, CoordinatesHaveAtMostFourDecimals) {
    const std::string pile = WritePile("0,0,MFMmfF\n-7,3,------\n");
    const pile::RenderOptions options{
        .input = pile, .output = "grown.svg", .tileWidth = 29, .outline = true, .kerf = 0.37};
    const QString svg = QString::fromUtf8(Render(options).output);
    pile::RenderOptions asPdf = options;
    asPdf.output = "grown.pdf";
    const QString pdf = QString::fromLatin1(Render(asPdf).output);

    QStringList numbers;
    auto paths = QRegularExpression("<path d=\"([^\"]*)\"").globalMatch(svg);
    while (paths.hasNext())
        numbers += paths.next().captured(1).split(QRegularExpression("[MLZ ]"), Qt::SkipEmptyParts);
    const qsizetype inSvg = numbers.size();
    auto points = QRegularExpression("^(\\S+) (\\S+) [ml]$", QRegularExpression::MultilineOption)
                      .globalMatch(pdf);
    while (points.hasNext()) {
        const auto point = points.next();
        numbers << point.captured(1) << point.captured(2);
    }
    EXPECT_GT(inSvg, 100);
    EXPECT_EQ(numbers.size(), 2 * inSvg);
    const QRegularExpression written("^-?(0|[1-9][0-9]*)(\\.[0-9]{0,3}[1-9])?$");
    qsizetype fractions = 0;
    for (const QString& number : numbers) {
        EXPECT_TRUE(written.match(number).hasMatch() && number != "-0") << number.toStdString();
        fractions += number.contains('.');
    }
    EXPECT_GT(fractions, inSvg) << "the grown outlines' points lie between whole units";
}

// A size that no number in the file can hold ends the run before anything is written.
struct TooLargeCase {
    const char* name;
    pile::RenderOptions options;
    std::string err;
};

void PrintTo(const TooLargeCase& row, std::ostream* out) {
    *out << row.name;
}

class TooLargeTest : public RenderTest, public ::testing::WithParamInterface<TooLargeCase> {};

TEST_P(TooLargeTest, IsAnErrorAndLeavesNothing) {
    pile::RenderOptions options = GetParam().options;
    options.input = WritePile("0,0,MF-MF-\n", options.input);
    const RenderRun run = Render(options);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "kortiva-pile: error: " + GetParam().err + ": nothing was written\n");
    EXPECT_EQ(QDir(mFolder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              QStringList{"pile.txt"});
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Sizes, TooLargeTest, ::testing::Values(
    TooLargeCase{"SvgPage", {.input = "pile.txt", .output = "big.svg", .tileWidth = 1e308},
        "a size is too large to write"},
    TooLargeCase{"PdfPage", {.input = "pile.txt", .output = "big.pdf", .fit = true,
        .tileWidth = 1e308}, "a size is too large to write"},
    TooLargeCase{"Stroke",  {.input = "pile.txt", .output = "thick.svg", .tileWidth = 1e-300,
        .stroke = 1e300}, "a size is too large to write"},
    TooLargeCase{"Kerf",    {.input = "pile.txt", .output = "wide.pdf", .tileWidth = 34,
        .outline = true, .kerf = 1e300}, "the kerf is too wide to grow the outlines by"}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(RenderTest, StandardInputIsHeldAndReadForEachPass) {
    const std::string pile = WritePile("0,0,MF-MF-\n2,0,------\n5,1,-M-F\n");
    const RenderRun fromFile = Render({.input = pile, .output = "file.svg", .fit = true});
    const int saved = ::dup(STDIN_FILENO);
    const int file = ::open(pile.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(file, 0);
    ::dup2(file, STDIN_FILENO);
    ::close(file);
    const RenderRun fromInput = Render({.input = "-", .output = "input.svg", .fit = true});
    ::dup2(saved, STDIN_FILENO);
    ::close(saved);
    EXPECT_EQ(fromInput.err, fromFile.err);
    EXPECT_EQ(fromInput.output, fromFile.output);
    EXPECT_EQ(ParseSvg(fromFile.output).paths.size(), 16u);
}

TEST_F(RenderTest, OutlineJoinsTheEdgesAtTheirVertices) {
    const RenderRun closed =
        Render({.input = WritePile("0,0,------\n"), .output = "closed.svg", .outline = true});
    EXPECT_EQ(closed.err, "");
    EXPECT_NE(closed.output.indexOf("<path d=\"M33 40L50 30L67 40L67 60L50 70L33 60Z\"/>"), -1)
        << closed.output.toStdString();

    // The vertical tab, too, ends at the lower vertex.
    const RenderRun tab =
        Render({.input = WritePile("0,0,--M---\n"), .output = "tab.svg", .outline = true});
    EXPECT_NE(tab.output.indexOf("L67 47L72 47L72 53L67 53L67 60L50 70L33 60Z\"/>"), -1)
        << tab.output.toStdString();

    const std::string open = WritePile("0,0,--M-\n");
    const RenderRun run = Render({.input = open, .output = "open.svg", .outline = true});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, open + ":1:1: warning: the outline of tile 0,0 is open: its lower-left "
                              "and left edges are not drawn\n");
    const testing::SvgFile svg = ParseSvg(run.output);
    ASSERT_EQ(svg.paths.size(), 1u);
    ASSERT_EQ(svg.paths[0].size(), 1u);
    EXPECT_FALSE(svg.paths[0][0].closed);
    EXPECT_EQ(svg.paths[0][0].points.front(), (Point{33, 40}));
    EXPECT_EQ(svg.paths[0][0].points.back(), (Point{50, 70}));
}

TEST_F(RenderTest, KerfGrowsEachOutlineByHalfOfIt) {
    // 34 mm tiles: a canvas unit is a millimetre.
    for (const char* codes : {"------", "MFMmfF"}) {
        const std::string pile = WritePile(std::string("0,0,") + codes + "\n");
        const pile::RenderOptions drawn{
            .input = pile, .output = "drawn.svg", .tileWidth = 34, .outline = true};
        pile::RenderOptions grown = drawn;
        grown.output = "grown.svg";
        grown.kerf = 1;
        const testing::SvgFile original = ParseSvg(Render(drawn).output);
        const testing::SvgFile offset = ParseSvg(Render(grown).output);
        ASSERT_EQ(offset.paths.size(), 1u);
        ASSERT_EQ(offset.paths[0].size(), 1u);
        const Polyline& outline = original.paths[0][0];
        const Polyline& outer = offset.paths[0][0];
        EXPECT_TRUE(outer.closed);
        for (const Point& point : outer.points)
            EXPECT_NEAR(DistanceToOutline(point, outline), 0.5, 1e-3) << codes;
        for (const Point& point : outline.points)
            EXPECT_TRUE(Inside(point, outer)) << codes;
    }
}

TEST_F(RenderTest, KerfOfAPlainTileWidensItByTheKerf) {
    const std::string pile = WritePile("0,0,------\n");
    const testing::SvgFile svg = ParseSvg(
        Render(
            {.input = pile, .output = "grown.svg", .tileWidth = 34, .outline = true, .kerf = 0.8})
            .output);
    const auto [left, right] = Across(svg.paths[0][0].points);
    EXPECT_NEAR(right - left, 34 + 0.8, 1e-3);
}

// Glyphs as the canvas draws them, the vertical ones ending at their vertex (dy = 10).
std::vector<Segment>
EdgesAtTheirVertices(const std::vector<std::tuple<EdgeKind, int, int, int>>& glyphs) {
    std::vector<Segment> segments;
    for (const auto& [kind, x, y, slot] : glyphs) {
        RecordingCanvas canvas;
        Module1::DrawEdge(kind, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                          static_cast<std::int16_t>(slot));
        std::vector<Segment> glyph = canvas.Segments();
        if (slot == 2 || slot == 5)
            glyph.back().to.y -= 1;
        segments.insert(segments.end(), glyph.begin(), glyph.end());
    }
    return segments;
}

TEST_F(RenderTest, CutCutsEachEdgeOnceAlongTheTab) {
    // Tile 0,0 has tabs on its right and lower-right edges, into notches of 2,0 and 1,1, which
    // share a plain edge. The vertex where all three meet and three vertices of the outer
    // boundary (0,0's upper-right and bottom, 2,0's bottom) have three edges each: two paths.
    // The slanted notch, a pixel off its tab, is listed before it.
    const std::string pile = WritePile("1,1,F-----\n0,0,--MM--\n2,0,-----F\n");
    const RenderRun run =
        Render({.input = pile, .output = "cut.svg", .tileWidth = 30, .cut = true});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const testing::SvgFile svg = ParseSvg(run.output);
    EXPECT_EQ(svg.stroke, "#FF0000");
    EXPECT_NEAR(svg.strokeWidth, 0.0254 / (30.0 / 34), 1e-4) << "a hairline";
    EXPECT_EQ(svg.paths.size(), 2u);

    constexpr auto M = EdgeKind::Male;
    constexpr auto P = EdgeKind::Plain;
    // Everything but 2,0's notch and 1,1's notch and its edge shared with 2,0.
    // clang-format off
    std::vector<Segment> expected = EdgesAtTheirVertices({
        {P, 50, 50, 0}, {P, 50, 50, 1}, {M, 50, 50, 2}, {M, 50, 50, 3}, {P, 50, 50, 4},
        {P, 50, 50, 5}, {P, 84, 50, 0}, {P, 84, 50, 1}, {P, 84, 50, 2}, {P, 84, 50, 3},
        {P, 84, 50, 4}, {P, 67, 80, 2}, {P, 67, 80, 3}, {P, 67, 80, 4}, {P, 67, 80, 5}});
    // clang-format on
    std::vector<Segment> cut;
    for (const auto& path : svg.paths) {
        const std::vector<Segment> segments = SegmentsOf(path);
        cut.insert(cut.end(), segments.begin(), segments.end());
    }
    double expectedLength = 0;
    double cutLength = 0;
    for (const Segment& segment : expected)
        expectedLength += Length(segment);
    for (const Segment& segment : cut)
        cutLength += Length(segment);
    EXPECT_NEAR(cutLength, expectedLength, 1e-3);
    std::transform(expected.begin(), expected.end(), expected.begin(), Unordered);
    std::transform(cut.begin(), cut.end(), cut.begin(), Unordered);
    std::sort(expected.begin(), expected.end(), ComesBefore);
    std::sort(cut.begin(), cut.end(), ComesBefore);
    EXPECT_EQ(cut, expected) << "each segment once, none twice";
}

TEST_F(RenderTest, CutOfALoneTileIsOneClosedPath) {
    const testing::SvgFile svg = ParseSvg(
        Render(
            {.input = WritePile("0,0,-M----\n"), .output = "cut.svg", .tileWidth = 30, .cut = true})
            .output);
    ASSERT_EQ(svg.paths.size(), 1u);
    ASSERT_EQ(svg.paths[0].size(), 1u);
    EXPECT_TRUE(svg.paths[0][0].closed);
    EXPECT_EQ(svg.paths[0][0].points.size(), 10u) << "six vertices and the tab's four corners";
}

TEST_F(RenderTest, CutReportsAnEdgeThatDoesNotFitAndFollowsTheTileListedFirst) {
    const std::string pile = WritePile("0,0,--M---\n2,0,-----M\n");
    const RenderRun run =
        Render({.input = pile, .output = "cut.svg", .tileWidth = 30, .cut = true});
    EXPECT_EQ(run.status, 1) << "an error reported is a status of 1, though the import draws it";
    EXPECT_EQ(run.err, pile + ":2:1: error: the left edge of tile 2,0 is male, and so is the "
                              "right edge of tile 0,0 (line 1)\n");
    std::vector<Segment> cut;
    for (const auto& path : ParseSvg(run.output).paths) {
        for (const Segment& segment : SegmentsOf(path))
            cut.push_back(Unordered(segment));
    }
    std::vector<Segment> first;
    for (const Segment& tab : EdgesAtTheirVertices({{EdgeKind::Male, 50, 50, 2}})) {
        first.push_back(Unordered(tab));
        EXPECT_EQ(std::count(cut.begin(), cut.end(), first.back()), 1) << tab;
    }
    // The second tab's own segments: the ends of the edge are the first one's too.
    for (const Segment& tab : EdgesAtTheirVertices({{EdgeKind::Male, 84, 50, 5}})) {
        if (std::find(first.begin(), first.end(), Unordered(tab)) == first.end()) {
            EXPECT_EQ(std::count(cut.begin(), cut.end(), Unordered(tab)), 0) << tab;
        }
    }
}

// A puzzle card outlines the board's cells in light grey, all but the edges of the cells that its
// tiles stand on, which the tiles draw in black over them: here the middle of a hexagon of side
// 2, whose ring of six keeps 24 of the 30 edges.
TEST_F(RenderTest, CardOutlinesTheCellsRoundItsTiles) {
    const std::string pile = WritePile("16,11,M-F--M\n");
    const RenderRun svgRun = Render({.input = pile, .output = "card.svg", .board = "hexagon:2"});
    ASSERT_EQ(svgRun.status, 0) << svgRun.err;
    EXPECT_TRUE(svgRun.output.contains("<g stroke=\"#B4B4B4\""));
    const testing::SvgFile svg = ParseSvg(svgRun.output);
    ASSERT_EQ(svg.paths.size(), 7u) << "the outlines, then the tile's six glyphs";
    const std::vector<Segment> outlines = SegmentsOf(svg.paths.front());
    EXPECT_EQ(outlines.size(), 24u);
    // The middle cell's vertices: none of its edges is outlined.
    const auto middleVertex = [](const testing::Point& point) {
        return std::ranges::any_of(grid::kVertices, [&](const grid::Offset& vertex) {
            return point.x == 322.0f + static_cast<float>(vertex.dx) &&
                   point.y == 380.0f + static_cast<float>(vertex.dy);
        });
    };
    for (const Segment& edge : outlines)
        EXPECT_FALSE(middleVertex(edge.from) && middleVertex(edge.to));

    const RenderRun pdfRun = Render({.input = pile, .output = "card.pdf", .board = "hexagon:2"});
    ASSERT_EQ(pdfRun.status, 0) << pdfRun.err;
    const testing::PdfPage pdf = ParsePdf(pdfRun.output);
    ASSERT_EQ(pdf.problem, "");
    ASSERT_EQ(pdf.pathColours.size(), 7u);
    EXPECT_NEAR(pdf.pathColours.front().at(0), 180.0 / 255, 1e-3);
    EXPECT_EQ(pdf.pathColours.back(), (std::vector<double>{0, 0, 0}));

    const RenderRun pngRun = Render({.input = pile, .output = "card.png", .board = "hexagon:2"});
    ASSERT_EQ(pngRun.status, 0) << pngRun.err;
    const QImage image = QImage::fromData(pngRun.output, "PNG");
    // The right edge of the ring's right cell, 18,11; the middle's lower-right edge, plain.
    EXPECT_EQ(qGray(image.pixel(373, 380)), 180);
    EXPECT_EQ(qGray(image.pixel(330, 395)), 0);
    EXPECT_EQ(qGray(image.pixel(300, 200)), 255);
}

TEST_F(RenderTest, OutputThatCannotBeWrittenIsAnErrorAndLeavesNothing) {
    const std::string pile = WritePile("0,0,------\n");
    ASSERT_TRUE(QDir(mFolder.path()).mkdir("taken.svg"));
    const RenderRun run = Render({.input = pile, .output = "taken.svg"});
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(
        run.err.starts_with("kortiva-pile: error: cannot write " + PathOf("taken.svg") + ": "))
        << run.err;
    EXPECT_EQ(QDir(mFolder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              (QStringList{"pile.txt", "taken.svg"}));

    EXPECT_EQ(Render({.input = pile, .output = "drawn.png"}).status, 0);
    EXPECT_EQ(QDir(mFolder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              (QStringList{"drawn.png", "pile.txt", "taken.svg"}))
        << "no temporary file left";
}

} // namespace
} // namespace kortiva::render
