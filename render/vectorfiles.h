#pragma once

#include "render/textoutput.h"
#include "render/vectorpaths.h"

#include <cstdint>
#include <optional>
#include <streambuf>
#include <vector>

namespace kortiva::render {

// What part of the canvas a vector file shows, and at what size.
struct Page {
    double left;
    double top;
    double width; // canvas units
    double height;
    double millimetresPerUnit;
    bool inMillimetres; // an SVG's width and height in millimetres rather than in pixels
};

struct Stroke {
    double width;         // canvas units
    std::uint32_t colour; // 0xRRGGBB
};

// How wide a tile is in canvas units: from its left edge to its right edge.
double TileWidthInUnits();

// At 96 canvas units an inch, or with a tile `tileWidth` millimetres wide.
double MillimetresPerUnit(std::optional<double> tileWidth);

// The canvas's drawing area, or, when `fit` is set and anything is drawn, the box round what is
// drawn and a margin that leaves room for the stroke, at the scale that `tileWidth` asks for.
Page PageFor(const Box& drawn, bool fit, std::optional<double> tileWidth, double strokeWidth);

// An SVG file written as its paths come: one path element for each path, in order, in canvas
// units; the viewBox is the page. The numbers throw SizeError when one is not finite.
class SvgWriter final : public PathSink {
public:
    // Writes the header.
    SvgWriter(std::streambuf& out, const Page& page, const Stroke& stroke);

    void MoveTo(Point point) override {
        if (!mInPath) {
            mText.Put("<path d=\"");
            mInPath = true;
        }
        mText.Point('M', point.x, point.y);
    }
    void LineTo(Point point) override { mText.Point('L', point.x, point.y); }
    void Close() override { mText.Put('Z'); }
    void EndPath() override {
        if (mInPath)
            mText.Put("\"/>\n");
        mInPath = false;
    }

    // What is drawn between these two has a stroke of its own.
    void BeginStroke(const Stroke& stroke);
    void EndStroke();

    // Writes the end, and hands everything to the stream buffer.
    void Finish();

private:
    void PutStroke(const Stroke& stroke);

    TextOutput mText;
    bool mInPath = false;
};

// A PDF file of one page written as its paths come, each path stroked by itself, in canvas
// units: the content stream first, then its length and the page, whose size and the transform
// to it are known only once everything is drawn.
class PdfWriter final : public PathSink {
public:
    // Writes the header and begins the content stream.
    explicit PdfWriter(std::streambuf& out);

    void MoveTo(Point point) override {
        mInPath = true;
        mDrawn.Add(point);
        mText.Point('\0', point.x, point.y, " m\n");
    }
    void LineTo(Point point) override {
        mDrawn.Add(point);
        mText.Point('\0', point.x, point.y, " l\n");
    }
    void Close() override { mText.Put("h\n"); }
    void EndPath() override {
        if (mInPath)
            mText.Put("S\n");
        mInPath = false;
    }

    // The box round everything drawn so far.
    const Box& Drawn() const noexcept { return mDrawn; }

    // What is drawn between these two has a stroke of its own.
    void BeginStroke(const Stroke& stroke);
    void EndStroke();

    // Writes the rest of the file, with the page exactly of the page's size, and hands
    // everything to the stream buffer.
    void Finish(const Page& page, const Stroke& stroke);

private:
    void BeginObject(std::size_t number);

    TextOutput mText;
    Box mDrawn;
    bool mInPath = false;
    std::uint64_t mContentStart = 0;
    std::vector<std::uint64_t> mObjectStarts; // by object number, from 1
};

} // namespace kortiva::render
