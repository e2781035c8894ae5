#pragma once

#include "drawing/canvas.h"

#include <QImage>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace kortiva::drawing {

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
    // Chains wholly on the image are stamped from the pixels that their segments paint, worked
    // out once for each set id; chains wholly off it cost a few comparisons. An id outside 0 to
    // kChainSetIds - 1 names no set: its chains are drawn segment by segment.
    void DrawChains(int x, int y, std::span<const Chain> chains, int setId) override;
    bool Shows(int left, int top, int right, int bottom) const override {
        return right >= 0 && left < mWidth && bottom >= 0 && top < mHeight;
    }

    const QImage& Image() const noexcept { return mImage; }
    bool HasPicture() const noexcept { return !mPicture.isNull(); }

    // Called when the image changes after it was last marked as shown, so that a view can
    // schedule one repaint for a whole burst of drawing.
    void SetChangeListener(std::function<void()> listener);
    void MarkShown() noexcept { mChangedSinceShown = false; }

private:
    // The pixels that a set of chains paints, as offsets into the image from where it is drawn,
    // and the box of its points, which holds them.
    struct Stamp {
        bool made = false;
        int left = 0;
        int top = 0;
        int right = -1;
        int bottom = -1;
        // The first pixel of each two side by side, each two painted by one store, then the
        // pixels left alone; each list is padded to whole groups of kStampGroup by repeating its
        // last offset, as painting a pixel twice paints the same.
        std::vector<std::int32_t> offsets;
        std::size_t pairs = 0;
    };
    static constexpr std::size_t kStampGroup = 8;

    struct SegmentSteps;

    Stamp MakeStamp(std::span<const Chain> chains) const;
    static Stamp StampBox(std::span<const Chain> chains);
    std::pair<std::vector<std::int32_t>, std::vector<std::int32_t>>
    InkRuns(const PersistentImage& scratch, const Stamp& stamp) const;
    static void GroupOffsets(std::vector<std::int32_t>& pairs, std::vector<std::int32_t>& singles);
    // Integer end points within a few times 2^24 of the origin.
    void DrawRoundedSegment(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2);
    void PaintSteps(const SegmentSteps& steps, std::int64_t first, std::int64_t last);
    void Reset();
    // The image's pixels, for writing. Inline, as every tile stamped asks.
    QRgb* Pixels() {
        // Writing shares no pixels with a copy that someone took of the image: bits() detaches.
        if (mPixels == nullptr || !mImage.isDetached())
            mPixels = reinterpret_cast<QRgb*>(mImage.bits());
        return mPixels;
    }
    // The first change since the image was last shown: tells the listener.
    void NoteChange();

    int mWidth;
    int mHeight;
    qsizetype mPixelsPerLine;
    // The picture on white; null while there is no picture.
    QImage mBackground;
    QImage mImage;
    QImage mPicture;
    QRgb* mPixels = nullptr;
    std::function<void()> mChangeListener;
    bool mChangedSinceShown = false;
    // Indexed by set id; filled at the first stamp.
    std::vector<Stamp> mStamps;
};

} // namespace kortiva::drawing
