#pragma once

#include "drawing/canvas.h"

#include <compare>
#include <ostream>
#include <vector>

namespace kortiva::testing {

struct Point {
    float x;
    float y;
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

inline std::ostream& operator<<(std::ostream& out, const Segment& segment) {
    return out << segment.from << '-' << segment.to;
}

// A canvas that keeps the segments drawn since it was last cleared, in order, and registers
// itself for as long as it lives.
class RecordingCanvas final : public drawing::Canvas {
public:
    void SetPicture(const QImage&) override { mSegments.clear(); }
    void ClearDrawing() override { mSegments.clear(); }
    void DrawSegment(float x1, float y1, float x2, float y2) override {
        mSegments.push_back({{x1, y1}, {x2, y2}});
    }
    const std::vector<Segment>& Segments() const { return mSegments; }

private:
    std::vector<Segment> mSegments;
    drawing::CanvasRegistration mRegistration{*this};
};

} // namespace kortiva::testing
