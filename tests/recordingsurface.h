/*
 * Turns line-drawing calls into comparable, printable values, so that a test can check exactly
 * what was drawn.
 */
#pragma once

#include "platform/segmentsurface.h"

#include <compare>
#include <ostream>
#include <vector>

namespace kortiva::testdoubles {

struct Point {
    float x;
    float y;
    // Also declares the == that Segment's comparison needs; floats compare exactly, with no
    // tolerance.
    auto operator<=>(const Point&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Point& point) {
    return out << '(' << point.x << ',' << point.y << ')';
}

struct Segment {
    Point from;
    Point to;
    bool operator==(const Segment&) const = default;
};

// From 0,0 to 3,4 prints as (0,0)-(3,4).
inline std::ostream& operator<<(std::ostream& out, const Segment& segment) {
    return out << segment.from << '-' << segment.to;
}

// Keeps every segment it is given, in order, in place of a canvas.
class RecordingSurface final : public platform::SegmentSurface {
public:
    void DrawSegment(float x1, float y1, float x2, float y2) override {
        mSegments.push_back({{x1, y1}, {x2, y2}});
    }
    // Refers to the live list, which later draws extend and nothing here clears.
    const std::vector<Segment>& Segments() const { return mSegments; }

private:
    std::vector<Segment> mSegments;
};

} // namespace kortiva::testdoubles
