#include "render/vectorfiles.h"

#include "drawing/canvas.h"
#include "grid/grid.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <sstream>
#include <string>
#include <utility>

namespace kortiva::render {
namespace {

constexpr double kMillimetresPerInch = 25.4;
constexpr double kPointsPerInch = 72;
// A canvas unit is a pixel, which CSS and SVG take as 1/96 inch.
constexpr double kUnitsPerInch = 96;
// Round what is drawn when fitting, in canvas units, or half the stroke if that is wider.
constexpr double kFitMargin = 5;

// A scale carries its rounding over the whole page: at ten decimals it moves no point of a page
// 65,536 units wide by more than two millionths of a millimetre.
constexpr int kScaleDecimals = 10;

// The objects of the PDF file, by number.
enum PdfObject : std::size_t {
    kDrawing = 1, // the content stream of the paths, written as they come
    kDrawingLength,
    kPageSetup, // the content stream that comes before it: transform and stroke
    kPage,
    kPages,
    kCatalog,
    kInfo,
    kObjectCount = kInfo,
};
// The cross-reference table gives each object's place in ten digits.
constexpr std::uint64_t kLargestPlace = 9'999'999'999;

std::string Reference(PdfObject object) {
    return std::to_string(static_cast<std::size_t>(object)) + " 0 R";
}

double Component(std::uint32_t colour, int shift) {
    return static_cast<double>(colour >> shift & 0xFF) / 255;
}

// A PDF's line width and stroking colour.
void PutStroke(TextOutput& text, const Stroke& stroke) {
    text.Number(stroke.width);
    text.Put(" w\n");
    for (const int shift : {16, 8, 0}) {
        text.Number(Component(stroke.colour, shift));
        text.Put(' ');
    }
    text.Put("RG\n");
}

} // namespace

double TileWidthInUnits() {
    // From the left edge to the right edge.
    return grid::kVertices[1].dx - grid::kVertices[5].dx;
}

double MillimetresPerUnit(std::optional<double> tileWidth) {
    return tileWidth ? *tileWidth / TileWidthInUnits() : kMillimetresPerInch / kUnitsPerInch;
}

Page PageFor(const Box& drawn, bool fit, std::optional<double> tileWidth, double strokeWidth) {
    Page page{0,
              0,
              drawing::kDrawingAreaWidth,
              drawing::kDrawingAreaHeight,
              MillimetresPerUnit(tileWidth),
              tileWidth.has_value()};
    // With nothing drawn, a fitted page shows the drawing area, as the canvas would.
    if (fit && !drawn.Empty()) {
        // Round caps and joins reach half the stroke beyond the points.
        const double margin = std::max(kFitMargin, strokeWidth / 2);
        page.left = drawn.left - margin;
        page.top = drawn.top - margin;
        page.width = drawn.right - drawn.left + 2 * margin;
        page.height = drawn.bottom - drawn.top + 2 * margin;
    }
    return page;
}

SvgWriter::SvgWriter(std::streambuf& out, const Page& page, const Stroke& stroke) : mText(out) {
    const char* unit = page.inMillimetres ? "mm" : "";
    const double scale = page.inMillimetres ? page.millimetresPerUnit : 1;
    mText.Put("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"");
    mText.Number(page.width * scale);
    mText.Put(unit);
    mText.Put("\" height=\"");
    mText.Number(page.height * scale);
    mText.Put(unit);
    mText.Put("\" viewBox=\"");
    mText.Number(page.left);
    mText.Put(' ');
    mText.Number(page.top);
    mText.Put(' ');
    mText.Number(page.width);
    mText.Put(' ');
    mText.Number(page.height);
    mText.Put('"');
    mText.Put(">\n<g fill=\"none\"");
    PutStroke(stroke);
    mText.Put(" stroke-linecap=\"round\" stroke-linejoin=\"round\">\n");
}

void SvgWriter::PutStroke(const Stroke& stroke) {
    std::array<char, 8> colour{};
    std::snprintf(colour.data(), colour.size(), "#%06X", stroke.colour & 0xFFFFFF);
    mText.Put(" stroke=\"");
    mText.Put(colour.data());
    mText.Put("\" stroke-width=\"");
    mText.Number(stroke.width);
    mText.Put('"');
}

void SvgWriter::BeginStroke(const Stroke& stroke) {
    mText.Put("<g");
    PutStroke(stroke);
    mText.Put(">\n");
}

void SvgWriter::EndStroke() {
    mText.Put("</g>\n");
}

void SvgWriter::Finish() {
    mText.Put("</g>\n</svg>\n");
    mText.Flush();
}

PdfWriter::PdfWriter(std::streambuf& out) : mText(out), mObjectStarts(kObjectCount + 1) {
    // The second line's bytes above 127 tell programs that look that the file is binary.
    mText.Put("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    BeginObject(kDrawing);
    mText.Put("<< /Length " + Reference(kDrawingLength) + " >>\nstream\n");
    mContentStart = mText.Written();
}

// The graphics state is saved before and restored after, so the page's own stroke comes back.
void PdfWriter::BeginStroke(const Stroke& stroke) {
    mText.Put("q\n");
    PutStroke(mText, stroke);
}

void PdfWriter::EndStroke() {
    mText.Put("Q\n");
}

void PdfWriter::BeginObject(std::size_t number) {
    mObjectStarts[number] = mText.Written();
    if (mObjectStarts[number] > kLargestPlace)
        throw SizeError("the PDF file would be larger than its cross-reference table can hold");
    mText.Put(std::to_string(number) + " 0 obj\n");
}

void PdfWriter::Finish(const Page& page, const Stroke& stroke) {
    const std::uint64_t drawingLength = mText.Written() - mContentStart;
    mText.Put("\nendstream\nendobj\n");
    BeginObject(kDrawingLength);
    mText.Put(std::to_string(drawingLength));
    mText.Put("\nendobj\n");

    // Canvas units to points, y downwards, with the page's top left corner at the origin.
    const double scale = page.millimetresPerUnit / kMillimetresPerInch * kPointsPerInch;
    std::stringbuf setupBytes;
    {
        TextOutput setup(setupBytes);
        for (const double value :
             {scale, 0.0, 0.0, -scale, -scale * page.left, scale * (page.top + page.height)}) {
            setup.Number(value, kScaleDecimals);
            setup.Put(' ');
        }
        setup.Put("cm\n1 J\n1 j\n");
        PutStroke(setup, stroke);
        setup.Flush();
    }
    const std::string setupText = setupBytes.str();
    BeginObject(kPageSetup);
    mText.Put("<< /Length " + std::to_string(setupText.size()) + " >>\nstream\n");
    mText.Put(setupText);
    mText.Put("\nendstream\nendobj\n");

    BeginObject(kPage);
    mText.Put("<< /Type /Page /Parent " + Reference(kPages) + " /MediaBox [0 0 ");
    mText.Number(page.width * scale);
    mText.Put(' ');
    mText.Number(page.height * scale);
    mText.Put("] /Resources << >> /Contents [" + Reference(kPageSetup) + ' ' + Reference(kDrawing) +
              "] >>\nendobj\n");
    BeginObject(kPages);
    mText.Put("<< /Type /Pages /Kids [" + Reference(kPage) + "] /Count 1 >>\nendobj\n");
    BeginObject(kCatalog);
    mText.Put("<< /Type /Catalog /Pages " + Reference(kPages) + " >>\nendobj\n");
    BeginObject(kInfo);
    mText.Put("<< /Creator (kortiva-pile) /Producer (kortiva-pile) >>\nendobj\n");

    const std::uint64_t xref = mText.Written();
    mText.Put("xref\n0 " + std::to_string(kObjectCount + 1) + "\n0000000000 65535 f \n");
    for (std::size_t number = 1; number <= kObjectCount; ++number) {
        std::array<char, 24> entry{};
        std::snprintf(entry.data(), entry.size(), "%010llu 00000 n \n",
                      static_cast<unsigned long long>(mObjectStarts[number]));
        mText.Put(entry.data());
    }
    mText.Put("trailer\n<< /Size " + std::to_string(kObjectCount + 1) + " /Root " +
              Reference(kCatalog) + " /Info " + Reference(kInfo) + " >>\nstartxref\n" +
              std::to_string(xref) + "\n%%EOF\n");
    mText.Flush();
}

} // namespace kortiva::render
