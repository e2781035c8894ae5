#include "platform/picturebox.h"

#include <QPaintEvent>
#include <QPainter>

namespace kortiva::platform {

PictureBox::PictureBox(QWidget* parent, int width, int height)
    : QFrame(parent),
      mImage(width - 2 * drawing::kCanvasBorder, height - 2 * drawing::kCanvasBorder) {
    // A sunken panel: dark grey lines above and left, light ones below and right.
    static_assert(drawing::kCanvasBorder == 2, "the sunken panel frame is two pixels wide");
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    setAttribute(Qt::WA_StaticContents);
    setGeometry(0, 0, width, height);
    // One repaint request for a whole burst of drawing; the screen catches up when the
    // event loop next runs.
    mImage.SetChangeListener([this] { update(contentsRect()); });
}

void PictureBox::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect area = contentsRect();
    const QRect exposed = event->rect() & area;
    painter.drawImage(exposed.topLeft(), mImage.Image(), exposed.translated(-area.topLeft()));
    mImage.MarkShown();
}

} // namespace kortiva::platform
