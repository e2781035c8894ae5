#include "drawing/persistentimage.h"

#include "memory/hugepages.h"

#include <QPainter>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace kortiva::drawing {
namespace {

constexpr QRgb kBackgroundColour = 0xFFFFFFFF;
constexpr QRgb kInk = 0xFF000000;
// Two pixels of ink side by side, for one store.
constexpr std::uint64_t kTwoInks = std::uint64_t{kInk} << 32 | kInk;

// End points farther out than this are first moved along their line onto the line x = ±2^24 or
// y = ±2^24 (whichever axis the line runs along more), in double precision, so that the integer
// arithmetic that follows cannot overflow. The image lies deep inside, so what it shows is the
// original line to within a tiny fraction of a pixel.
constexpr double kPreclipLimit = 16777216.0;
// Within the pre-clip range of the major axis, a line that reaches the image stays within twice
// the limit (plus the image's size) of the origin along its minor axis.
constexpr double kMinorLimit = 4 * kPreclipLimit;

// Nearest integer, halves rounded up, for |v| <= kMinorLimit: shifted to positive numbers, where
// converting rounds down.
std::int64_t RoundToPixel(double v) {
    constexpr double kShift = 2 * kMinorLimit;
    return static_cast<std::int64_t>(v + (kShift + 0.5)) - static_cast<std::int64_t>(kShift);
}

// Ceiling of n / d for d > 0.
std::int64_t CeilDiv(std::int64_t n, std::int64_t d) {
    const std::int64_t quotient = n / d;
    return quotient + (n % d > 0);
}

// Moves the end points that lie beyond the pre-clip limit along the major axis onto it. False
// when the segment cannot reach the image or has a NaN end point.
bool Preclip(double& x1, double& y1, double& x2, double& y2) {
    if (std::isnan(x1) || std::isnan(y1) || std::isnan(x2) || std::isnan(y2))
        return false;
    for (double* v : {&x1, &y1, &x2, &y2})
        *v = std::clamp(*v, -double{FLT_MAX}, double{FLT_MAX});
    const bool xMajor = std::fabs(x2 - x1) >= std::fabs(y2 - y1);
    double& u1 = xMajor ? x1 : y1;
    double& v1 = xMajor ? y1 : x1;
    double& u2 = xMajor ? x2 : y2;
    double& v2 = xMajor ? y2 : x2;
    if (u1 == u2)
        return false; // a single point, far from the image
    // v at u = U is (cross + U * dv) / du. The products of floats in cross are exact, so even
    // for end points near FLT_MAX the result is off by a tiny fraction of a pixel wherever the
    // line passes near the image; interpolating from an end point would lose it all.
    const double cross = v1 * u2 - u1 * v2;
    const double du = u2 - u1;
    const double dv = v2 - v1;
    for (auto [u, v] : {std::pair{&u1, &v1}, std::pair{&u2, &v2}}) {
        if (std::fabs(*u) > kPreclipLimit) {
            *u = std::copysign(kPreclipLimit, *u);
            *v = (cross + *u * dv) / du;
        }
    }
    return std::fabs(v1) <= kMinorLimit && std::fabs(v2) <= kMinorLimit;
}

void FillWithBackground(void* pixels, std::size_t bytes) {
    static_assert(kBackgroundColour == 0xFFFFFFFF, "filled a byte at a time");
    std::memset(pixels, 0xFF, bytes);
}

// A white image whose pixels take as few page faults as the system allows; they are freed with
// the last copy of the image. A small one, such as a stamp's, fits in a few small pages.
QImage WhiteImage(int width, int height) {
    constexpr std::size_t kSmall = 256 * 1024;
    const auto bytes =
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * sizeof(QRgb);
    if (bytes < kSmall) {
        QImage image(width, height, QImage::Format_RGB32);
        if (bytes != 0)
            FillWithBackground(image.bits(), bytes);
        return image;
    }
    auto* const pages = new memory::HugePages(bytes);
    FillWithBackground(pages->Data(), bytes);
    return QImage(
        static_cast<uchar*>(pages->Data()), width, height,
        static_cast<qsizetype>(width) * qsizetype{sizeof(QRgb)}, QImage::Format_RGB32,
        [](void* owner) { delete static_cast<memory::HugePages*>(owner); }, pages);
}

} // namespace

PersistentImage::PersistentImage(int width, int height)
    : mWidth(std::max(width, 0)), mHeight(std::max(height, 0)), mPixelsPerLine(mWidth),
      mImage(WhiteImage(mWidth, mHeight)) {}

void PersistentImage::SetPicture(const QImage& picture) {
    mPicture = picture;
    mBackground = QImage();
    if (!mPicture.isNull()) {
        mBackground = QImage(mWidth, mHeight, QImage::Format_RGB32);
        mBackground.fill(kBackgroundColour);
        // Shown pixel for pixel, whatever device pixel ratio the picture came with.
        QImage unscaled = mPicture;
        unscaled.setDevicePixelRatio(1.0);
        QPainter painter(&mBackground);
        painter.drawImage(QPoint(0, 0), unscaled);
    }
    Reset();
}

void PersistentImage::ClearDrawing() {
    Reset();
}

void PersistentImage::SetChangeListener(std::function<void()> listener) {
    mChangeListener = std::move(listener);
}

void PersistentImage::Reset() {
    // Pixels of the image's own are refilled rather than allocated again. With a picture, the
    // image shares the background until drawing copies it.
    if (mImage.isDetached()) {
        if (mBackground.isNull())
            FillWithBackground(mImage.bits(), static_cast<std::size_t>(mImage.sizeInBytes()));
        else
            std::memcpy(mImage.bits(), mBackground.constBits(),
                        static_cast<std::size_t>(mBackground.sizeInBytes()));
    } else {
        mImage = mBackground.isNull() ? WhiteImage(mWidth, mHeight) : mBackground;
        mPixels = nullptr;
    }
    if (!mChangedSinceShown)
        NoteChange();
}

void PersistentImage::NoteChange() {
    mChangedSinceShown = true;
    if (mChangeListener)
        mChangeListener();
}

// The rules of a segment:
// - End points are rounded to the nearest pixel, halves up.
// - The end pixel is not painted, so a chain of segments paints each joint once and a segment
//   of length zero paints nothing. The tile geometry relies on it: vertical edges end one pixel
//   below the lower vertices so that they meet the vertices exactly.
// - Along the major axis (x when |dx| >= |dy|) one pixel for each t = 0 .. a - 1, a = |major
//   delta|; the minor offset at t is sign(minor delta) * floor((2 t b + a) / (2 a)), b = |minor
//   delta|: the nearest pixel to the line, halves away from the start, so a reflected segment
//   paints the reflected pixels.
// - Clipping is exact: the pixels painted are those of the unclipped line that lie on the image.
//   Only the visible steps are walked; a segment beside the image costs a few comparisons.
// - End points beyond 2^24 or infinite are pre-clipped (see kPreclipLimit); a NaN draws nothing.
void PersistentImage::DrawSegment(float x1, float y1, float x2, float y2) {
    // A pixel is on the image when its rounded coordinate is in 0 .. size - 1.
    const float left = -0.5f;
    const float right = static_cast<float>(mWidth) - 0.5f;
    const float top = -0.5f;
    const float bottom = static_cast<float>(mHeight) - 0.5f;
    if ((x1 < left && x2 < left) || (x1 >= right && x2 >= right) || (y1 < top && y2 < top) ||
        (y1 >= bottom && y2 >= bottom))
        return;
    double u1 = x1;
    double v1 = y1;
    double u2 = x2;
    double v2 = y2;
    // Also false for a NaN.
    const bool withinLimit = std::fabs(u1) <= kPreclipLimit && std::fabs(v1) <= kPreclipLimit &&
                             std::fabs(u2) <= kPreclipLimit && std::fabs(v2) <= kPreclipLimit;
    if (!withinLimit && !Preclip(u1, v1, u2, v2))
        return;
    DrawRoundedSegment(RoundToPixel(u1), RoundToPixel(v1), RoundToPixel(u2), RoundToPixel(v2));
}

// A segment between pixels as steps along its major axis: at step t the major coordinate is
// majorStart + majorSign * t and the minor one minorStart + minorSign * floor((2 t b + a) / (2 a)).
struct PersistentImage::SegmentSteps {
    SegmentSteps(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2)
        : xMajor(std::abs(x2 - x1) >= std::abs(y2 - y1)), majorStart(xMajor ? x1 : y1),
          minorStart(xMajor ? y1 : x1), a(std::abs(xMajor ? x2 - x1 : y2 - y1)),
          b(std::abs(xMajor ? y2 - y1 : x2 - x1)),
          majorSign((xMajor ? x2 - x1 : y2 - y1) < 0 ? -1 : 1),
          minorSign((xMajor ? y2 - y1 : x2 - x1) < 0 ? -1 : 1) {}

    // The steps whose pixels lie on an image of that size: from `first` to `last`, none when
    // first > last.
    std::pair<std::int64_t, std::int64_t> OnImage(std::int64_t width, std::int64_t height) const {
        const std::int64_t majorSize = xMajor ? width : height;
        const std::int64_t minorSize = xMajor ? height : width;
        std::int64_t first = 0;
        std::int64_t last = a - 1;
        if (majorSign > 0) {
            first = std::max(first, -majorStart);
            last = std::min(last, majorSize - 1 - majorStart);
        } else {
            first = std::max(first, majorStart - (majorSize - 1));
            last = std::min(last, majorStart);
        }
        // The minor offset grows with t from 0 to at most b: only a segment that crosses the
        // image's edge across its minor axis needs the divisions.
        const std::int64_t minorEnd = minorStart + minorSign * b;
        if (std::min(minorStart, minorEnd) < 0 || std::max(minorStart, minorEnd) >= minorSize) {
            if (b == 0)
                return {1, 0}; // runs along a line outside the image
            const std::int64_t qLow = minorSign > 0 ? -minorStart : minorStart - (minorSize - 1);
            const std::int64_t qHigh = minorSign > 0 ? minorSize - 1 - minorStart : minorStart;
            // q(t) >= k  <=>  2 t b >= 2 a k - a;  q(t) <= k  <=>  2 t b < 2 a k + a.
            if (qLow > 0)
                first = std::max(first, CeilDiv(2 * a * qLow - a, 2 * b));
            if (qHigh < b)
                last = std::min(last, CeilDiv(2 * a * qHigh + a, 2 * b) - 1);
        }
        return {first, last};
    }

    bool xMajor;
    std::int64_t majorStart;
    std::int64_t minorStart;
    std::int64_t a; // |major delta|
    std::int64_t b; // |minor delta|
    int majorSign;
    int minorSign;
};

void PersistentImage::DrawRoundedSegment(std::int64_t x1, std::int64_t y1, std::int64_t x2,
                                         std::int64_t y2) {
    const SegmentSteps steps(x1, y1, x2, y2);
    if (steps.a == 0)
        return;
    const auto [first, last] = steps.OnImage(mWidth, mHeight);
    if (first > last)
        return;
    PaintSteps(steps, first, last);
    if (!mChangedSinceShown)
        NoteChange();
}

// Bresenham's walk from step `first` on: the error term is the remainder of 2 t b + a over 2 a.
void PersistentImage::PaintSteps(const SegmentSteps& steps, std::int64_t first, std::int64_t last) {
    const std::int64_t twoA = 2 * steps.a;
    const std::int64_t twoB = 2 * steps.b;
    std::int64_t offset = 0;
    std::int64_t error = steps.a;
    if (first > 0) {
        const std::int64_t numerator = first * twoB + steps.a;
        offset = numerator / twoA;
        error = numerator - offset * twoA;
    }
    const std::int64_t major = steps.majorStart + steps.majorSign * first;
    const std::int64_t minor = steps.minorStart + steps.minorSign * offset;
    const auto x = static_cast<qsizetype>(steps.xMajor ? major : minor);
    const auto y = static_cast<qsizetype>(steps.xMajor ? minor : major);
    const qsizetype majorStep = steps.xMajor ? steps.majorSign : steps.majorSign * mPixelsPerLine;
    const qsizetype minorStep = steps.xMajor ? steps.minorSign * mPixelsPerLine : steps.minorSign;

    QRgb* const pixels = Pixels();
    qsizetype at = y * mPixelsPerLine + x;
    for (std::int64_t remaining = last - first;; --remaining) {
        pixels[at] = kInk;
        if (remaining == 0)
            break;
        at += majorStep;
        error += twoB;
        if (error >= twoA) {
            error -= twoA;
            at += minorStep;
        }
    }
}

void PersistentImage::DrawChains(int x, int y, std::span<const Chain> chains, int setId) {
    if (setId < 0 || setId >= kChainSetIds) {
        Canvas::DrawChains(x, y, chains, setId);
        return;
    }
    if (mStamps.empty())
        mStamps.resize(kChainSetIds);
    Stamp& stamp = mStamps[static_cast<std::size_t>(setId)];
    if (!stamp.made)
        stamp = MakeStamp(chains);
    if (x + stamp.left < 0 || x + stamp.right >= mWidth || y + stamp.top < 0 ||
        y + stamp.bottom >= mHeight) {
        // Clipped by the image's edge, unless wholly off it.
        if (x + stamp.right >= 0 && x + stamp.left < mWidth && y + stamp.bottom >= 0 &&
            y + stamp.top < mHeight)
            Canvas::DrawChains(x, y, chains, setId);
        return;
    }
    if (stamp.offsets.empty())
        return;
    QRgb* const origin = Pixels() + y * mPixelsPerLine + x;
    const std::int32_t* offset = stamp.offsets.data();
    const std::int32_t* const pairsEnd = offset + stamp.pairs;
    const std::int32_t* const end = offset + stamp.offsets.size();
    for (; offset != pairsEnd; offset += kStampGroup) {
#pragma GCC unroll 8
        for (std::size_t i = 0; i < kStampGroup; ++i)
            std::memcpy(origin + offset[i], &kTwoInks, sizeof kTwoInks);
    }
    for (; offset != end; offset += kStampGroup) {
#pragma GCC unroll 8
        for (std::size_t i = 0; i < kStampGroup; ++i)
            origin[offset[i]] = kInk;
    }
    if (!mChangedSinceShown)
        NoteChange();
}

PersistentImage::Stamp PersistentImage::MakeStamp(std::span<const Chain> chains) const {
    Stamp stamp = StampBox(chains);
    if (stamp.right < stamp.left)
        return stamp;
    // The same segment rule, drawn once where nothing clips it.
    PersistentImage scratch(stamp.right - stamp.left + 1, stamp.bottom - stamp.top + 1);
    scratch.Canvas::DrawChains(-stamp.left, -stamp.top, chains, -1);
    auto [pairs, singles] = InkRuns(scratch, stamp);
    GroupOffsets(pairs, singles);
    stamp.pairs = pairs.size();
    stamp.offsets = std::move(pairs);
    stamp.offsets.insert(stamp.offsets.end(), singles.begin(), singles.end());
    return stamp;
}

// A stamp with the box round the points of the chains, and no pixels yet.
PersistentImage::Stamp PersistentImage::StampBox(std::span<const Chain> chains) {
    Stamp stamp;
    stamp.made = true;
    for (const Chain& chain : chains) {
        for (const ChainOffset& point : chain) {
            const bool first = stamp.right < stamp.left;
            stamp.left = first ? point.dx : std::min(stamp.left, point.dx);
            stamp.right = first ? point.dx : std::max(stamp.right, point.dx);
            stamp.top = first ? point.dy : std::min(stamp.top, point.dy);
            stamp.bottom = first ? point.dy : std::max(stamp.bottom, point.dy);
        }
    }
    return stamp;
}

// The inked pixels of `scratch`, the stamp's box drawn, as offsets into this image: the first of
// each two side by side, and the pixels alone.
std::pair<std::vector<std::int32_t>, std::vector<std::int32_t>>
PersistentImage::InkRuns(const PersistentImage& scratch, const Stamp& stamp) const {
    std::vector<std::int32_t> pairs;
    std::vector<std::int32_t> singles;
    for (int row = 0; row < scratch.mHeight; ++row) {
        const auto* line = reinterpret_cast<const QRgb*>(scratch.mImage.constScanLine(row));
        const auto offsetOf = [&](int column) {
            return static_cast<std::int32_t>((row + stamp.top) * mPixelsPerLine + column +
                                             stamp.left);
        };
        for (int column = 0; column < scratch.mWidth;) {
            int runEnd = column;
            while (runEnd < scratch.mWidth && line[runEnd] == kInk)
                ++runEnd;
            if (runEnd - column == 1) {
                singles.push_back(offsetOf(column));
            } else {
                // A run of odd length ends with a pair that overlaps the one before.
                for (int at = column; at < runEnd; at += 2)
                    pairs.push_back(offsetOf(std::min(at, runEnd - 2)));
            }
            column = runEnd + 1;
        }
    }
    return {std::move(pairs), std::move(singles)};
}

// Pads both lists to whole groups of kStampGroup. Padding costs stores; painting a few pairs as
// single pixels may fill the groups better.
void PersistentImage::GroupOffsets(std::vector<std::int32_t>& pairs,
                                   std::vector<std::int32_t>& singles) {
    const auto grouped = [](std::size_t count) {
        return (count + kStampGroup - 1) / kStampGroup * kStampGroup;
    };
    const auto storesSplitting = [&](std::size_t split) {
        return grouped(pairs.size() - split) + grouped(singles.size() + 2 * split);
    };
    std::size_t split = 0;
    for (std::size_t more = 1; more < kStampGroup && more <= pairs.size(); ++more) {
        if (storesSplitting(more) < storesSplitting(split))
            split = more;
    }
    for (; split > 0; --split) {
        singles.push_back(pairs.back());
        singles.push_back(pairs.back() + 1);
        pairs.pop_back();
    }
    for (std::vector<std::int32_t>* list : {&pairs, &singles}) {
        if (!list->empty())
            list->resize(grouped(list->size()), list->back());
    }
}

} // namespace kortiva::drawing
