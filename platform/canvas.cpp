/*
 * Keeps one pointer to the current canvas; each registration remembers the one before it, so
 * registrations must end in reverse order.
 */
#include "platform/canvas.h"

namespace kortiva::platform {
namespace {
Canvas* gRegistered = nullptr;
} // namespace

Canvas* RegisteredCanvas() noexcept {
    return gRegistered;
}

CanvasRegistration::CanvasRegistration(Canvas& canvas) noexcept : mPrevious(gRegistered) {
    gRegistered = &canvas;
}

CanvasRegistration::~CanvasRegistration() {
    gRegistered = mPrevious;
}

} // namespace kortiva::platform
