#pragma once

// Pictures are Qt images; this header only names them, so drawing code needs no Qt.
class QImage;

namespace kortiva::platform {

// The main window's canvas is 640 x 750 pixels, its two-pixel sunken border included. Every
// drawing covers the area inside the border, on the screen and in a file alike.
inline constexpr int kCanvasWidth = 640;
inline constexpr int kCanvasHeight = 750;
inline constexpr int kCanvasBorder = 2;
inline constexpr int kDrawingAreaWidth = kCanvasWidth - 2 * kCanvasBorder;
inline constexpr int kDrawingAreaHeight = kCanvasHeight - 2 * kCanvasBorder;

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

} // namespace kortiva::platform
