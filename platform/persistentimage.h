#pragma once

#include "platform/canvas.h"

#include <QImage>

#include <cstdint>
#include <functional>

namespace kortiva::platform {

// The off-screen image of a picture box: white background, at most one picture at the
// top-left corner, and every segment drawn since the last reset. A picture box repaints
// from it and never draws anything itself; without a window it is a canvas of its own.
class PersistentImage final : public Canvas {
public:
    PersistentImage(int width, int height);

    // The picture becomes the image's picture (a null image is no picture); the image is
    // reset to the background with that picture on it.
    void SetPicture(const QImage& picture) override;
    // Erases every segment: background with the current picture, if any.
    void ClearDrawing() override;
    // Draws black, one pixel wide, clipped to the image, without its end pixel (the rules are
    // in persistentimage.cpp). Any end points are accepted; a NaN draws nothing.
    void DrawSegment(float x1, float y1, float x2, float y2) override;

    const QImage& Image() const noexcept { return mImage; }
    bool HasPicture() const noexcept { return !mPicture.isNull(); }

    // Called when the image changes after it was last marked as shown, so that a view can
    // schedule one repaint for a whole burst of drawing.
    void SetChangeListener(std::function<void()> listener);
    void MarkShown() noexcept { mChangedSinceShown = false; }

private:
    // Integer end points within a few times 2^24 of the origin.
    void DrawRoundedSegment(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2);
    void Reset();
    // The first change since the image was last shown: tells the listener.
    void NoteChange();

    int mWidth;
    int mHeight;
    qsizetype mPixelsPerLine;
    // White with the picture on it. A reset shares it with the image, or copies it into the
    // image's own pixels once drawing has given the image some.
    QImage mBackground;
    QImage mImage;
    QImage mPicture;
    std::function<void()> mChangeListener;
    bool mChangedSinceShown = false;
};

} // namespace kortiva::platform
