#pragma once

#include "grid/grid.h"

#include <span>

// Pictures are Qt images; this header only names them, so drawing code needs no Qt.
class QImage;

namespace kortiva::drawing {

// The canvas and its drawing area, as the grid places cells on them.
using grid::kCanvasBorder;
using grid::kCanvasHeight;
using grid::kCanvasWidth;
using grid::kDrawingAreaHeight;
using grid::kDrawingAreaWidth;

// A point of a chain of segments, as an offset in pixels from where the chain is drawn.
struct ChainOffset {
    int dx;
    int dy;
};

// The points P1, ..., Pn of a chain; its segments run from P1 to P2, ..., Pn-1 to Pn.
using Chain = std::span<const ChainOffset>;

// Sets of chains drawn again and again are named by ids from 0 to kChainSetIds - 1.
inline constexpr int kChainSetIds = 4096;

// What drawing code does to a canvas: in the program the main window's persistent image, in the
// command-line tool an image of its own, in tests a recorder.
class Canvas {
public:
    // A null image is no picture. Erases every segment.
    virtual void SetPicture(const QImage& picture) = 0;
    // Erases every segment; the picture stays.
    virtual void ClearDrawing() = 0;
    // A black segment one pixel wide, in pixels of the drawing area; end points may lie anywhere.
    virtual void DrawSegment(float x1, float y1, float x2, float y2) = 0;
    // The segments of the chains drawn at (x, y), chain after chain and each in its order, each
    // as DrawSegment draws it. The id (0 to kChainSetIds - 1) names the set: whoever draws passes
    // the same points in the same order with the same id, every time, so that a canvas may work
    // out once what a set paints and keep it under its id.
    virtual void DrawChains(int x, int y, std::span<const Chain> chains, int setId);
    // False when nothing drawn wholly inside the box from (left, top) to (right, bottom) could
    // show, so that drawing it can be skipped.
    virtual bool Shows(int left, int top, int right, int bottom) const;

protected:
    ~Canvas() = default;
};

// The canvas that ClearCanvas and the glyph routines draw on; null, and they draw nothing, while
// none is registered.
Canvas* RegisteredCanvas() noexcept;

// Registers a canvas for as long as it lives, and then gives back the one registered before.
class CanvasRegistration {
public:
    explicit CanvasRegistration(Canvas& canvas) noexcept;
    ~CanvasRegistration();
    CanvasRegistration(const CanvasRegistration&) = delete;
    CanvasRegistration& operator=(const CanvasRegistration&) = delete;

private:
    Canvas* mPrevious;
};

} // namespace kortiva::drawing
