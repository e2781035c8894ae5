#pragma once

#include "platform/persistentimage.h"
#include "platform/segmentsurface.h"

#include <QFrame>

namespace kortiva::platform {

// A picture box: a white drawing area inside a thin sunken border, whose persistent image takes
// every drawing and from which it repaints itself; nothing is ever drawn twice for a repaint.
class PictureBox final : public QFrame, public SegmentSurface {
public:
    // The border is part of the box's size; the drawing area inside it is fixed.
    static constexpr int kBorder = 2;

    PictureBox(QWidget* parent, int width, int height);

    void SetPicture(const QImage& picture) { mImage.SetPicture(picture); }
    void ClearDrawing() { mImage.ClearDrawing(); }
    void DrawSegment(float x1, float y1, float x2, float y2) override {
        mImage.DrawSegment(x1, y1, x2, y2);
    }
    const PersistentImage& Persistent() const noexcept { return mImage; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PersistentImage mImage;
};

} // namespace kortiva::platform
