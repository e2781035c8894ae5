#include "drawing/canvas.h"

namespace kortiva::drawing {
namespace {
Canvas* gRegistered = nullptr;
} // namespace

// Points are summed in int, so a chain near the 16-bit limits lands exactly off the canvas instead
// of wrapping; every such sum is exact as a float.
void Canvas::DrawChains(int x, int y, std::span<const Chain> chains, int) {
    for (const Chain& chain : chains) {
        for (std::size_t i = 1; i < chain.size(); ++i) {
            const ChainOffset& from = chain[i - 1];
            const ChainOffset& to = chain[i];
            DrawSegment(static_cast<float>(x + from.dx), static_cast<float>(y + from.dy),
                        static_cast<float>(x + to.dx), static_cast<float>(y + to.dy));
        }
    }
}

bool Canvas::Shows(int, int, int, int) const {
    return true;
}

Canvas* RegisteredCanvas() noexcept {
    return gRegistered;
}

CanvasRegistration::CanvasRegistration(Canvas& canvas) noexcept : mPrevious(gRegistered) {
    gRegistered = &canvas;
}

CanvasRegistration::~CanvasRegistration() {
    gRegistered = mPrevious;
}

} // namespace kortiva::drawing
