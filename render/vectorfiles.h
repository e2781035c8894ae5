#pragma once

#include "render/vectorpaths.h"

#include <optional>
#include <string>
#include <vector>

class QIODevice;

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
    double width; // canvas units
    std::string colour;
};

// How wide a tile is in canvas units: from its left edge to its right edge.
double TileWidthInUnits();

// At 96 canvas units an inch, or with a tile `tileWidth` millimetres wide.
double MillimetresPerUnit(std::optional<double> tileWidth);

// The canvas's drawing area, or the box round the paths and a small margin when `fit` is set, at
// the scale that `tileWidth` asks for.
Page PageFor(const std::vector<VectorPath>& paths, bool fit, std::optional<double> tileWidth);

// One path element for each path, in order, in canvas units; the viewBox is the page.
bool WriteSvg(const std::vector<VectorPath>& paths, const Page& page, const Stroke& stroke,
              QIODevice& device);
// One page of the page's size, one path for each path, in order.
bool WritePdf(const std::vector<VectorPath>& paths, const Page& page, const Stroke& stroke,
              QIODevice& device);

} // namespace kortiva::render
