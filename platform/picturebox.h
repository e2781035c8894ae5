#pragma once

#include "drawing/persistentimage.h"

#include <QFrame>

namespace kortiva::platform {

// A picture box: a white drawing area inside a sunken border kCanvasBorder pixels wide, whose
// persistent image takes every drawing and from which it repaints itself; nothing is ever drawn
// twice for a repaint.
class PictureBox final : public QFrame {
public:
    // The size includes the border; the drawing area inside it is fixed.
    PictureBox(QWidget* parent, int width, int height);

    drawing::PersistentImage& Persistent() noexcept { return mImage; }
    const drawing::PersistentImage& Persistent() const noexcept { return mImage; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    drawing::PersistentImage mImage;
};

} // namespace kortiva::platform
