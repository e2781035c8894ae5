#pragma once

namespace kortiva::platform {

// Something that takes one-pixel black segments in canvas pixels: the canvas's persistent
// image in the program, a recorder in tests.
class SegmentSurface {
public:
    virtual void DrawSegment(float x1, float y1, float x2, float y2) = 0;

protected:
    ~SegmentSurface() = default;
};

} // namespace kortiva::platform
