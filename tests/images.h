/*
 * Builds white reference images and compares images pixel by pixel for the canvas tests. IsWhite
 * goes through SameImage, so a failed white check also reports its first wrong pixel.
 */
#pragma once

#include <QImage>
#include <QPoint>

#include <gtest/gtest.h>

#include <cstring>

namespace kortiva::testing {

inline QImage WhiteImage(QSize size) {
    QImage white(size, QImage::Format_RGB32);
    white.fill(Qt::white);
    return white;
}

// Compares pixel for pixel and tells how many differ and where the first one is.
inline ::testing::AssertionResult SameImage(const QImage& actualImage,
                                            const QImage& expectedImage) {
    // Both sides go to one 32-bit format first, so rows can be compared as QRgb values.
    const QImage actual = actualImage.convertToFormat(QImage::Format_RGB32);
    const QImage expected = expectedImage.convertToFormat(QImage::Format_RGB32);
    // Has to come before the loop, which reads rows of expected by the width and height of actual.
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure() << "the sizes differ";
    const auto lineBytes = static_cast<std::size_t>(actual.width()) * sizeof(QRgb);
    int differing = 0;
    QPoint first;
    for (int y = 0; y < actual.height(); ++y) {
        const auto* actualLine = reinterpret_cast<const QRgb*>(actual.constScanLine(y));
        const auto* expectedLine = reinterpret_cast<const QRgb*>(expected.constScanLine(y));
        // Equal rows are skipped whole; only a row with a difference is walked pixel by pixel.
        if (std::memcmp(actualLine, expectedLine, lineBytes) == 0)
            continue;
        for (int x = 0; x < actual.width(); ++x) {
            // The counter goes up only for a differing pixel and yields 0 once, so first keeps the
            // earliest.
            if (actualLine[x] != expectedLine[x] && differing++ == 0)
                first = QPoint(x, y);
        }
    }
    if (differing == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << differing << " pixels differ, first at (" << first.x() << ", " << first.y()
           << "): " << std::hex << actual.pixel(first) << " instead of " << expected.pixel(first);
}

inline ::testing::AssertionResult IsWhite(const QImage& image) {
    return SameImage(image, WhiteImage(image.size()));
}

} // namespace kortiva::testing
