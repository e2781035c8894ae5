/*
 * Holds PersistentImage to pixel-exact results by painting the same thing two ways and comparing
 * the images. For segments the second way is DrawReference, an unclipped walk in 64-bit integers;
 * a table of literal pixel lists pins down the rounding rule independently of it, and inputs that
 * the reference cannot round are given a finite equivalent. Chains are painted by the image's own
 * DrawChains on one image and by the Canvas version on another. The listener tests count
 * callbacks, and those counts depend on MarkShown being called in between.
 */
#include "images.h"

#include "drawing/persistentimage.h"

#include <gtest/gtest.h>

#include <QPoint>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <span>
#include <sstream>
#include <string>
#include <vector>

namespace kortiva::drawing {
namespace {

using testing::SameImage;

constexpr int kWidth = kDrawingAreaWidth;
constexpr int kHeight = kDrawingAreaHeight;
constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kBlack = 0xFF000000;
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Direction matters: the pixel of the first end point is painted, that of the second is not, and
// ties turn away from the first. Swapping the ends can therefore paint other pixels.
struct Segment {
    float x1, y1, x2, y2;
};

std::ostream& operator<<(std::ostream& out, const Segment& s) {
    return out << '(' << s.x1 << ", " << s.y1 << ")-(" << s.x2 << ", " << s.y2 << ')';
}

void Draw(PersistentImage& image, const Segment& s) {
    image.DrawSegment(s.x1, s.y1, s.x2, s.y2);
}

QImage WhiteImage() {
    return testing::WhiteImage({kWidth, kHeight});
}

// The rule walked the plain way: every step of the unclipped line, kept where it is on the image.
// Steps whose major coordinate lies off the image are skipped, so that far end points cost
// nothing.
void DrawReference(QImage& image, const Segment& s, QRgb colour = kBlack) {
    // Halves go up, for negative values too: 9.5 gives 10 and -0.5 gives 0. The sum is taken in
    // double, so a float just below a half is not pushed over it. The cast needs a finite value
    // that fits 64 bits.
    const auto round = [](float v) { return static_cast<std::int64_t>(std::floor(v + 0.5)); };
    const std::int64_t x1 = round(s.x1);
    const std::int64_t y1 = round(s.y1);
    const std::int64_t dx = round(s.x2) - x1;
    const std::int64_t dy = round(s.y2) - y1;
    const bool xMajor = std::abs(dx) >= std::abs(dy);
    // a is the number of steps along the longer axis and b the travel across it, so b <= a and a
    // step moves across by one pixel at most. With a = 0 the loop below has no steps, and the
    // division by 2 * a is not reached.
    const std::int64_t a = xMajor ? std::abs(dx) : std::abs(dy);
    const std::int64_t b = xMajor ? std::abs(dy) : std::abs(dx);
    const std::int64_t majorSign = (xMajor ? dx : dy) < 0 ? -1 : 1;
    const std::int64_t minorSign = (xMajor ? dy : dx) < 0 ? -1 : 1;
    const int width = image.width();
    const int height = image.height();
    const std::int64_t majorStart = xMajor ? x1 : y1;
    const std::int64_t majorSize = xMajor ? width : height;
    // The first step whose major coordinate is on the image. Going up from -5 it is step 5, at
    // coordinate 0; going down from 7 on an image of size 4 it is 7 - 3 = 4, at coordinate 3.
    const std::int64_t tFrom =
        std::max<std::int64_t>(0, majorSign > 0 ? -majorStart : majorStart - (majorSize - 1));
    // One past the last step. Capping it at a leaves out the end pixel. Going down from 7 the
    // other bound is 8, as step 7 reaches coordinate 0. A line wholly to one side of the image
    // gets an empty range.
    const std::int64_t tTo = std::min(a, majorSign > 0 ? majorSize - majorStart : majorStart + 1);
    for (std::int64_t t = tFrom; t < tTo; ++t) {
        const std::int64_t along = majorSign * t;
        // t * b / a rounded to the nearest integer, halves up; the sign is applied afterwards, so
        // a tie goes away from the start in both directions. For 0, 0 to 4, 1, step 1 gives (2 +
        // 4) / 8 = 0 and the tie at step 2 gives (4 + 4) / 8 = 1. With coordinates up to 2^24 the
        // product stays below 2^51.
        const std::int64_t across = minorSign * ((2 * t * b + a) / (2 * a));
        const std::int64_t x = x1 + (xMajor ? along : across);
        const std::int64_t y = y1 + (xMajor ? across : along);
        if (x >= 0 && x < width && y >= 0 && y < height)
            image.setPixel(static_cast<int>(x), static_cast<int>(y), colour);
    }
}

QImage ReferenceImage(const Segment& s) {
    QImage image = WhiteImage();
    DrawReference(image, s);
    return image;
}

std::vector<QPoint> BlackPixels(const QImage& image) {
    std::vector<QPoint> black;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == kBlack)
                black.emplace_back(x, y);
        }
    }
    return black;
}

// Both bounds can come up, and high must not be below low. For -24 to 24 the span is 49, the
// unsigned remainder runs from 0 to 48, and adding low gives -24 to 24.
int Uniform(std::mt19937& random, int low, int high) {
    return low + static_cast<int>(random() % static_cast<std::uint32_t>(high - low + 1));
}

// Compares 3100 segments. The seed is fixed, so a failure comes back on the next run, and ASSERT
// stops at the first segment that differs, which the message names.
TEST(DrawSegmentClippingTest, MatchesTheUnclippedLineOnPseudoRandomSegments) {
    std::mt19937 random(20240611);
    const int far = 32767 + 23;
    const auto nearImage = [&] {
        return QPoint(Uniform(random, -40, kWidth + 40), Uniform(random, -40, kHeight + 40));
    };
    const auto anywhere = [&] {
        return QPoint(Uniform(random, -far, far), Uniform(random, -far, far));
    };
    // Coordinates on and around the image's edges, where clipping goes wrong by one.
    const auto nearEdge = [&](int size) {
        // Two coordinates on either side of each of the image's two edges. The 8 in the next line
        // is this array's length and has to change with it.
        const int edges[] = {-2, -1, 0, 1, size - 2, size - 1, size, size + 1};
        return edges[random() % 8];
    };
    std::vector<Segment> segments;
    const auto add = [&](QPoint from, QPoint to) {
        segments.push_back({float(from.x()), float(from.y()), float(to.x()), float(to.y())});
    };
    for (int i = 0; i < 1500; ++i) {
        const QPoint from = nearImage();
        add(from, from + QPoint(Uniform(random, -24, 24), Uniform(random, -24, 24)));
    }
    for (int i = 0; i < 400; ++i)
        add(anywhere(), anywhere());
    for (int i = 0; i < 400; ++i)
        add(nearImage(), anywhere());
    for (int i = 0; i < 400; ++i) {
        const QPoint from(nearEdge(kWidth), Uniform(random, -40, kHeight + 40));
        const QPoint to(Uniform(random, -40, kWidth + 40), nearEdge(kHeight));
        // Both directions are tried because a tie rounds away from the start: the reversed segment
        // may need other pixels and meets the clipping from its other end.
        add(from, to);
        add(to, from);
    }

    PersistentImage image(kWidth, kHeight);
    // One image serves every segment: each round draws the reference in black and then again in
    // white, which walks the same steps and so leaves the image white for the next.
    QImage expected = WhiteImage();
    for (const Segment& s : segments) {
        image.ClearDrawing();
        Draw(image, s);
        DrawReference(expected, s);
        ASSERT_TRUE(SameImage(image.Image(), expected)) << "segment " << s;
        DrawReference(expected, s, kWhite);
    }
}

struct NamedSegment {
    const char* name;
    Segment segment;
};

void PrintTo(const NamedSegment& c, std::ostream* out) {
    *out << c.name << ' ' << c.segment;
}

class DrawSegmentCaseTest : public ::testing::TestWithParam<NamedSegment> {};

TEST_P(DrawSegmentCaseTest, MatchesTheUnclippedLine) {
    PersistentImage image(kWidth, kHeight);
    Draw(image, GetParam().segment);
    EXPECT_TRUE(SameImage(image.Image(), ReferenceImage(GetParam().segment)));
}

constexpr float kW = kWidth;
constexpr float kH = kHeight;
// 2^24, up to which a float represents every integer. One more would round back to it, so the next
// float is kLimit + 2, which a case in the non-finite table uses as its end point.
constexpr float kLimit = 16777216.0f;

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, DrawSegmentCaseTest, ::testing::Values(
    NamedSegment{"HorizontalAcross",        {-100, 300, 1000, 300}},
    NamedSegment{"TopRow",                  {-5, 0, kW + 5, 0}},
    NamedSegment{"BottomRowBackwards",      {kW + 5, kH - 1, -5, kH - 1}},
    NamedSegment{"RowAbove",                {-5, -1, kW + 5, -1}},
    NamedSegment{"RowBelow",                {-5, kH, kW + 5, kH}},
    NamedSegment{"LeftColumn",              {0, -5, 0, kH + 5}},
    NamedSegment{"RightColumnUpwards",      {kW - 1, kH + 5, kW - 1, -5}},
    NamedSegment{"ColumnRightOfImage",      {kW, -5, kW, kH + 5}},
    NamedSegment{"EndsOnTheRightEdge",      {0, 10, kW - 1, 10}},
    NamedSegment{"EndsOnTheBottomEdge",     {10, 0, 10, kH - 1}},
    NamedSegment{"DiagonalCornerToCorner",  {0, 0, kW, kH}},
    NamedSegment{"DiagonalBackwards",       {kW, kH, 0, 0}},
    NamedSegment{"AntiDiagonalPastCorners", {-10, kH + 10, kW + 10, -10}},
    NamedSegment{"ThroughTopLeftCorner",    {-1, 1, 1, -1}},
    NamedSegment{"MissesTopLeftCorner",     {-2, 1, 1, -2}},
    NamedSegment{"ThroughBottomRightCorner",{kW - 2, kH + 1, kW + 1, kH - 2}},
    NamedSegment{"TiesShallow",             {-3, 5, 5, 9}},
    NamedSegment{"TiesSteepBackwards",      {7, kH + 3, 3, kH - 13}},
    NamedSegment{"SteepFarOutside",         {-5, -32790, 5, 32790}},
    NamedSegment{"ShallowFarOutside",       {-32790, 10, 32790, 20}},
    NamedSegment{"FarLeft",                 {-32790, -100, -32768, 900}},
    NamedSegment{"FarRight",                {32767 + 22, -100, 32767, 900}},
    NamedSegment{"FarAbove",                {-100, -32790, 900, -32768}},
    NamedSegment{"FarBelow",                {900, 32789, -100, 32767}},
    NamedSegment{"FromFarCornerToFarCorner",{-32790, -32790, 32789, 32789}},
    NamedSegment{"GrazesBottomLeftFromFar", {-32790, kH + 30, 30, kH - 2}},
    NamedSegment{"HalfwayPixelsRoundUp",    {9.5f, 20.5f, 30.5f, 24.5f}},
    NamedSegment{"AtThePreclipLimit",       {-kLimit, 0, kLimit, kH}},
    NamedSegment{"SteepAtThePreclipLimit",  {kW, -kLimit, 0, kLimit}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

struct ExpectedPixels {
    const char* name;
    Segment segment;
    // Listed in the order BlackPixels returns, not the order of painting: 4, 1 to 0, 0 paints 4, 1
    // first and 1, 0 last, yet its list begins with 1, 0.
    std::vector<QPoint> pixels;
};

void PrintTo(const ExpectedPixels& c, std::ostream* out) {
    *out << c.name << ' ' << c.segment;
}

class DrawSegmentPixelsTest : public ::testing::TestWithParam<ExpectedPixels> {};

// The lists are literals, so this suite does not depend on DrawReference. If the rounding rule
// changed alike in the reference and in the image, the suites that compare the two would still
// pass and this one would fail.
TEST_P(DrawSegmentPixelsTest, PaintsExactlyThesePixels) {
    PersistentImage image(kWidth, kHeight);
    Draw(image, GetParam().segment);
    EXPECT_EQ(BlackPixels(image.Image()), GetParam().pixels);
}

// Pixels in scan order. Ties go away from the start; the end pixel is never painted.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, DrawSegmentPixelsTest, ::testing::Values(
    ExpectedPixels{"ShallowTieAwayFromStart",   {0, 0, 4, 1},     {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
    ExpectedPixels{"ReversedTieAwayFromStart",  {4, 1, 0, 0},     {{1, 0}, {2, 0}, {3, 1}, {4, 1}}},
    ExpectedPixels{"SteepTie",                  {5, 5, 6, 9},     {{5, 5}, {5, 6}, {6, 7}, {6, 8}}},
    ExpectedPixels{"ZeroLength",                {50, 50, 50, 50}, {}},
    ExpectedPixels{"OnePixelRight",             {50, 50, 51, 50}, {{50, 50}}},
    ExpectedPixels{"OnePixelDiagonal",          {50, 50, 49, 51}, {{50, 50}}},
    ExpectedPixels{"OnePixelUp",                {50, 50, 50, 49}, {{50, 50}}},
    ExpectedPixels{"EndPointsRoundToNearest",   {9.5f, 20.4f, 12.49f, 19.6f}, {{10, 20}, {11, 20}}},
    ExpectedPixels{"NegativeHalfRoundsUp",      {-0.5f, 3, 1.5f, 3}, {{0, 3}, {1, 3}}},
    ExpectedPixels{"HalfLeftOfImageRoundsOn",  {-0.5f, 3, -0.5f, 5}, {{0, 3}, {0, 4}}},
    ExpectedPixels{"HalfAboveImageRoundsOn",   {3, -0.5f, 5, -0.5f}, {{3, 0}, {4, 0}}},
    ExpectedPixels{"RoundsToZeroLength",        {7.6f, 7.4f, 8.4f, 6.5f}, {}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(DrawSegmentTest, AChainPaintsEachJointOnceAndNotItsEnd) {
    PersistentImage image(kWidth, kHeight);
    image.DrawSegment(10, 10, 20, 15);
    EXPECT_EQ(image.Image().pixel(20, 15), kWhite);
    // The joint belongs to the segment that starts there, so it stays white until this call. Both
    // segments have 10 steps along x; with the joint counted once and 30, 10 left out, the total
    // is 20.
    image.DrawSegment(20, 15, 30, 10);
    EXPECT_EQ(image.Image().pixel(20, 15), kBlack);
    EXPECT_EQ(image.Image().pixel(30, 10), kWhite);
    EXPECT_EQ(BlackPixels(image.Image()).size(), 20u) << "each of the 10 steps of each segment";
}

// Opaque pixels whose colour tells where they came from, and a transparent block.
QImage Pattern(int width, int height) {
    // Blue runs from 100 to 199, so no opaque pattern pixel can pass for the black of a segment or
    // the white of the background.
    QImage pattern(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            pattern.setPixel(x, y, qRgb(x % 251, y % 241, 100 + (x + y) % 100));
    }
    for (int y = 10; y < 20; ++y) {
        for (int x = 30; x < 40; ++x)
            pattern.setPixel(x, y, qRgba(0, 0, 0, 0));
    }
    return pattern;
}

TEST(PersistentImagePictureTest, SmallerPictureSitsUnscaledAtTopLeftOnWhite) {
    QImage picture = Pattern(100, 60);
    // A ratio of 2 would make QPainter draw the picture at half size. The expected image ignores
    // the ratio, so the picture has to land pixel for pixel.
    picture.setDevicePixelRatio(2.0);
    PersistentImage image(kWidth, kHeight);
    image.SetPicture(picture);
    EXPECT_TRUE(image.HasPicture());

    QImage expected = WhiteImage();
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 100; ++x) {
            if (qAlpha(picture.pixel(x, y)) == 255)
                expected.setPixel(x, y, picture.pixel(x, y));
        }
    }
    EXPECT_TRUE(SameImage(image.Image(), expected));
}

TEST(PersistentImagePictureTest, LargerPictureIsClippedAndTheImageKeepsItsSize) {
    const QImage picture = Pattern(kWidth + 64, kHeight + 54);
    PersistentImage image(kWidth, kHeight);
    image.SetPicture(picture);

    QImage expected = WhiteImage();
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (qAlpha(picture.pixel(x, y)) == 255)
                expected.setPixel(x, y, picture.pixel(x, y));
        }
    }
    EXPECT_TRUE(SameImage(image.Image(), expected));
}

TEST(PersistentImagePictureTest, SegmentsLieOnThePictureUntilCleared) {
    PersistentImage image(kWidth, kHeight);
    image.SetPicture(Pattern(200, 200));
    const QImage withPicture = image.Image().copy();

    image.DrawSegment(0, 50, 300, 50);
    QImage expected = withPicture.copy();
    DrawReference(expected, {0, 50, 300, 50});
    EXPECT_TRUE(SameImage(image.Image(), expected));

    image.ClearDrawing();
    EXPECT_TRUE(SameImage(image.Image(), withPicture));
    image.ClearDrawing();
    EXPECT_TRUE(SameImage(image.Image(), withPicture));
}

TEST(PersistentImagePictureTest, SettingAPictureErasesSegmentsAndNoPictureLeavesWhite) {
    PersistentImage image(kWidth, kHeight);
    image.SetPicture(Pattern(200, 200));
    image.DrawSegment(0, 50, 300, 50);

    // Much smaller than the picture before it and ending above row 50, so a leftover of the old
    // picture or of the segment would show on the white around it. At 20 by 20 it holds no
    // transparent pixels, so it is copied without an alpha check.
    const QImage small = Pattern(20, 20);
    image.SetPicture(small);
    QImage expected = WhiteImage();
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x)
            expected.setPixel(x, y, small.pixel(x, y));
    }
    EXPECT_TRUE(SameImage(image.Image(), expected));

    // A null image takes the picture away. Clearing afterwards has to go back to white and not to
    // a picture set earlier.
    image.SetPicture(QImage());
    EXPECT_FALSE(image.HasPicture());
    EXPECT_TRUE(SameImage(image.Image(), WhiteImage()));
    image.DrawSegment(0, 50, 300, 50);
    image.ClearDrawing();
    EXPECT_TRUE(SameImage(image.Image(), WhiteImage()));
    image.ClearDrawing();
    EXPECT_TRUE(SameImage(image.Image(), WhiteImage()));
}

// DrawReference cannot round a NaN, an infinity or 1e30 to a 64-bit integer, so each row names a
// finite segment for it instead. The infinite row from left to right becomes -1 to kW: the step at
// -1 is off the image, and ending at kW still paints the last column, kW - 1.
struct NonFiniteCase {
    const char* name;
    Segment input;
    // The finite segment whose pixels the input paints; zero length for none.
    Segment equivalent;
};

void PrintTo(const NonFiniteCase& c, std::ostream* out) {
    *out << c.name << ' ' << c.input;
}

class NonFiniteSegmentTest : public ::testing::TestWithParam<NonFiniteCase> {};

TEST_P(NonFiniteSegmentTest, PaintsTheVisiblePartOfItsLine) {
    PersistentImage image(kWidth, kHeight);
    Draw(image, GetParam().input);
    EXPECT_TRUE(SameImage(image.Image(), ReferenceImage(GetParam().equivalent)));
}

constexpr float kHuge = 1e30f;

// Lines through the origin with a power of two along the major axis are pre-clipped onto
// whole pixels, so their pixels on the image are exactly those of any long stretch of them.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, NonFiniteSegmentTest, ::testing::Values(
    NonFiniteCase{"NaNStart",              {kNaN, 5, 100, 100},       {}},
    NonFiniteCase{"NaNEnd",                {5, 5, 100, kNaN},         {}},
    NonFiniteCase{"AllNaN",                {kNaN, kNaN, kNaN, kNaN},  {}},
    NonFiniteCase{"NaNWithInfinity",       {-kInf, 5, kNaN, 5},       {}},
    NonFiniteCase{"InfiniteRow",           {-kInf, 300, kInf, 300},   {-1, 300, kW, 300}},
    NonFiniteCase{"InfiniteColumn",        {300, kInf, 300, -kInf},   {300, kH, 300, -1}},
    NonFiniteCase{"ToInfiniteCorner",      {10, 10, kInf, kInf},      {10, 10, 2000, 2000}},
    NonFiniteCase{"InfiniteDiagonal",      {kInf, kInf, -kInf, -kInf},{1000, 1000, -1000, -1000}},
    NonFiniteCase{"BothEndsInfinitelyRight",{kInf, 5, kInf, 600},     {}},
    NonFiniteCase{"LargestFloats",         {-FLT_MAX, 200, FLT_MAX, 200}, {-1, 200, kW, 200}},
    NonFiniteCase{"HugeRow",               {-kHuge, 400, kHuge, 400}, {-1, 400, kW, 400}},
    NonFiniteCase{"HugeSteepThroughOrigin",{-0x1p100f, -0x1p101f, 0x1p90f, 0x1p91f}, {-1024, -2048, 1024, 2048}},
    NonFiniteCase{"HugeShallowThroughOrigin",{0x1p80f, 0x1p78f * 3, -0x1p70f, -0x1p68f * 3}, {2048, 1536, -2048, -1536}},
    NonFiniteCase{"JustBeyondThePreclipLimit",{100, 100, kLimit + 2, 100}, {100, 100, 1000, 100}},
    NonFiniteCase{"HugeAndFarFromTheImage",{-kHuge, kHuge, kHuge, -0.9f * kHuge}, {}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// Every mix of extreme values, on a small image so that all of them are checked pixel for pixel:
// a NaN paints nothing, end points within reach of the reference paint its pixels, and the others
// paint nothing outside the box between their end points.
TEST(NonFiniteSegmentTest, EveryMixOfExtremeValuesPaintsWithinItsLine) {
    constexpr int kSmallWidth = 24;
    constexpr int kSmallHeight = 16;
    // 14 values in four places make 38416 segments, which the small image keeps affordable. -0.5
    // rounds onto column or row 0, and 23.5 rounds to 24, the first column off the image.
    const float values[] = {kNaN,  -kInf, kInf,  -FLT_MAX, FLT_MAX, -kHuge, kHuge,
                            -1e7f, 1e7f,  -0.5f, 0.f,      FLT_MIN, 9.f,    kSmallWidth - 0.5f};
    // 1e7 lies below kLimit, where the image must match the reference exactly. A NaN would compare
    // false here, but the branch for it comes first.
    const auto moderate = [](float v) { return std::fabs(v) <= 1e7f; };
    PersistentImage image(kSmallWidth, kSmallHeight);
    const QImage white = testing::WhiteImage({kSmallWidth, kSmallHeight});
    for (float x1 : values) {
        for (float y1 : values) {
            for (float x2 : values) {
                for (float y2 : values) {
                    const Segment s{x1, y1, x2, y2};
                    image.ClearDrawing();
                    Draw(image, s);
                    if (std::isnan(x1) || std::isnan(y1) || std::isnan(x2) || std::isnan(y2)) {
                        ASSERT_TRUE(SameImage(image.Image(), white)) << s;
                    } else if (moderate(x1) && moderate(y1) && moderate(x2) && moderate(y2)) {
                        QImage expected = white;
                        DrawReference(expected, s);
                        ASSERT_TRUE(SameImage(image.Image(), expected)) << s;
                    } else {
                        // The reference cannot take these values, so the check is weaker: painted
                        // pixels must lie in the box of the end points, with half a pixel allowed
                        // for rounding. With both x at +infinity the lower bound is infinite too,
                        // so a single painted pixel fails.
                        for (const QPoint& pixel : BlackPixels(image.Image())) {
                            ASSERT_TRUE(pixel.x() >= std::min(x1, x2) - 0.5f &&
                                        pixel.x() <= std::max(x1, x2) + 0.5f &&
                                        pixel.y() >= std::min(y1, y2) - 0.5f &&
                                        pixel.y() <= std::max(y1, y2) + 0.5f)
                                << s << " painted (" << pixel.x() << ", " << pixel.y() << ")";
                        }
                    }
                }
            }
        }
    }
}

// Offsets from the point given to DrawChains, joined in order. kDownPastTheVertex begins at 17,
// -10, where kTab ends.
constexpr ChainOffset kTab[] = {{0, -20}, {6, -17}, {9, -21}, {14, -18}, {11, -14}, {17, -10}};
constexpr ChainOffset kDownPastTheVertex[] = {{17, -10}, {17, -3}, {22, -3},
                                              {22, 3},   {17, 3},  {17, 11}};
// Runs over its own row in both directions, so that pixels are painted more than once, before it
// leaves for 0, 7.
constexpr ChainOffset kBackAndForth[] = {{-5, 0}, {5, 0}, {-5, 0}, {0, 7}};
constexpr ChainOffset kOnePoint[] = {{3, 3}};
// Rows of two to six pixels stacked over a row of ten, beside a column of single pixels.
constexpr ChainOffset kRuns[] = {{0, 0}, {1, 0}, {0, 1}, {2, 1}, {0, 2}, {3, 2},  {0, 3},
                                 {4, 3}, {0, 4}, {5, 4}, {0, 5}, {6, 5}, {-3, 5}, {-3, -3}};

// Stamped or segment by segment, chains paint the same pixels wherever they lie: inside, across
// every edge and corner of the image, or off it; one at a time, as a tile, many, or under an id
// that names no set.
TEST(DrawChainsTest, PaintWhatTheirSegmentsPaint) {
    const Chain tab[] = {kTab};
    const Chain onePoint[] = {kOnePoint};
    const Chain tile[] = {kTab, kDownPastTheVertex, kBackAndForth, kOnePoint};
    const Chain many[] = {kTab, kDownPastTheVertex, kBackAndForth, kOnePoint,
                          kTab, kDownPastTheVertex, kBackAndForth, kRuns};
    const Chain runs[] = {kRuns};
    const Chain withEmpty[] = {{}, kTab, {}};
    struct Set {
        std::span<const Chain> chains;
        int id;
    };
    // An id from 0 to kChainSetIds - 1 goes with one set of chains throughout this test. The ids
    // -1 and kChainSetIds lie just outside and reuse the chains of ids 2 and 0.
    const Set sets[] = {{tab, 0},  {onePoint, 1}, {tile, 2},
                        {many, 3}, {runs, 4},     {withEmpty, kChainSetIds - 1},
                        {{}, 5},   {tile, -1},    {tab, kChainSetIds}};
    // Chosen around the reach of the offsets, -5 to 22 across and -21 to 11 down. At x = -22 an
    // offset of 22 falls on column 0 and at -23 it just misses; at kWidth - 23 it falls on the
    // last column. Likewise y = 21 puts the offset -21 on row 0.
    const int xs[] = {-40,        -23,    -22,         -17,         -1,          0,
                      1,          16,     17,          300,         kWidth - 23, kWidth - 22,
                      kWidth - 1, kWidth, kWidth + 16, kWidth + 17, kWidth + 40, 32767};
    const int ys[] = {-40,         -22,     -21,          -11,          -1,           0,
                      1,           20,      21,           400,          kHeight - 22, kHeight - 21,
                      kHeight - 1, kHeight, kHeight + 10, kHeight + 40, -32768};
    PersistentImage stamped(kWidth, kHeight);
    PersistentImage drawn(kWidth, kHeight);
    for (const Set& set : sets) {
        for (const int x : xs) {
            for (const int y : ys) {
                stamped.ClearDrawing();
                drawn.ClearDrawing();
                stamped.DrawChains(x, y, set.chains, set.id);
                // The qualified name skips virtual dispatch and runs the Canvas version on an
                // image of the same type, which serves as the yardstick for PersistentImage's own.
                drawn.Canvas::DrawChains(x, y, set.chains, set.id);
                ASSERT_TRUE(SameImage(stamped.Image(), drawn.Image()))
                    << set.chains.size() << " chains as set " << set.id << " at (" << x << ", " << y
                    << ")";
            }
        }
    }
}

// Only a stamp that paints is a change to show.
TEST(DrawChainsTest, AStampIsAChangeToShow) {
    PersistentImage image(kWidth, kHeight);
    int calls = 0;
    image.SetChangeListener([&] { ++calls; });
    const Chain tab[] = {kTab};
    const Chain onePoint[] = {kOnePoint};
    image.DrawChains(100, 100, tab, 0);
    // Arms the listener again. Without it the next calls would stay silent for another reason, and
    // a one-point chain that counted as a change would go unnoticed.
    image.MarkShown();
    image.DrawChains(100, 100, onePoint, 1);
    EXPECT_EQ(calls, 1);
    image.DrawChains(200, 100, tab, 0);
    EXPECT_EQ(calls, 2);
}

TEST(PersistentImageShowsTest, AnyBoxThatReachesTheImage) {
    const PersistentImage image(kWidth, kHeight);
    struct Box {
        int left, top, right, bottom;
        bool shows;
    };
    // Boxes include their right and bottom: -10, -10 to 0, 0 shares just pixel 0, 0 and shows,
    // while one ending at -1 does not. The last box has no corner on the image, so testing corners
    // alone would miss it.
    const Box boxes[] = {
        {0, 0, 10, 10, true},
        {-10, -10, 0, 0, true},
        {-10, -10, -1, 5, false},
        {5, -10, 8, -1, false},
        {kWidth - 1, kHeight - 1, kWidth + 5, kHeight + 5, true},
        {kWidth, 0, kWidth + 5, 5, false},
        {0, kHeight, 5, kHeight + 5, false},
        {-100, -100, kWidth + 100, kHeight + 100, true},
    };
    for (const Box& box : boxes)
        EXPECT_EQ(image.Shows(box.left, box.top, box.right, box.bottom), box.shows)
            << box.left << ", " << box.top << " to " << box.right << ", " << box.bottom;
}

TEST(PersistentImageListenerTest, TellsOnceForABurstAndAgainAfterItWasShown) {
    PersistentImage image(kWidth, kHeight);
    int calls = 0;
    image.SetChangeListener([&] { ++calls; });
    for (int i = 0; i < 10; ++i)
        image.DrawSegment(10, 10 + i, 50, 10 + i);
    EXPECT_EQ(calls, 1);

    image.MarkShown();
    image.DrawSegment(10, 100, 50, 100);
    image.DrawSegment(10, 101, 50, 101);
    EXPECT_EQ(calls, 2);

    image.MarkShown();
    image.ClearDrawing();
    EXPECT_EQ(calls, 3) << "a reset is a change";
}

TEST(PersistentImageListenerTest, SilentWhenNothingIsPainted) {
    PersistentImage image(kWidth, kHeight);
    int calls = 0;
    image.SetChangeListener([&] { ++calls; });
    // Some of these come close: -10, 5 to 5, -10 has a box that covers pixel 0, 0, but at x = 0
    // the line is at y = -5. The one at 50, 50 is on the image but has no length.
    const Segment nothingVisible[] = {
        {kW, 10, kW + 30, 20}, {-30, 10, -1, 20},     {10, kH, 20, kH + 30},
        {10, -30, 20, -1},     {32767, 5, 32789, 50}, {5, 32767, 50, 32789},
        {-10, 5, 5, -10},      {50, 50, 50, 50},      {kW + 5, kH + 5, 0, kH + 400},
    };
    for (const Segment& s : nothingVisible)
        Draw(image, s);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(SameImage(image.Image(), WhiteImage()));
}

} // namespace
} // namespace kortiva::drawing
