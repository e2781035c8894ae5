// The baseline for the render benchmark: draws a pile file the obvious Qt way, reading its lines
// with QTextStream and splitting them, and painting every segment with QPainter::drawLine into a
// QImage of the canvas's drawing area, saved as PNG.
//   qpainterrender PILE OUT.png

#include "drawing/canvas.h"
#include "grid/grid.h"
#include "import/modulevariables.h"
#include "import/pilefile.h"

#include <QFile>
#include <QImage>
#include <QLineF>
#include <QPainter>
#include <QTextStream>

#include <iostream>

namespace {

class PainterCanvas final : public kortiva::drawing::Canvas {
public:
    explicit PainterCanvas(QPainter& painter) : mPainter(painter) {}
    void SetPicture(const QImage&) override {}
    void ClearDrawing() override {}
    void DrawSegment(float x1, float y1, float x2, float y2) override {
        mPainter.drawLine(QLineF(x1, y1, x2, y2));
    }

private:
    QPainter& mPainter;
};

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::cerr << "usage: qpainterrender PILE OUT.png\n";
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::cerr << "qpainterrender: cannot open " << argv[1] << '\n';
        return 1;
    }
    QImage image(kortiva::drawing::kDrawingAreaWidth, kortiva::drawing::kDrawingAreaHeight,
                 QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setPen(QPen(Qt::black, 0));
        PainterCanvas canvas(painter);
        const kortiva::drawing::CanvasRegistration registration(canvas);
        QTextStream in(&file);
        QString line;
        while (in.readLineInto(&line)) {
            const QStringList fields = line.split(',');
            if (fields.size() < 3)
                continue;
            const int x =
                fields[0].trimmed().toInt() * kortiva::grid::kColumnStep + kortiva::grid::kOrigin.x;
            const int y =
                fields[1].trimmed().toInt() * kortiva::grid::kRowStep + kortiva::grid::kOrigin.y;
            kortiva::Module1::DrawTile(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                                       fields[2].trimmed().toStdString());
        }
    }
    if (!image.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::cerr << "qpainterrender: cannot write " << argv[2] << '\n';
        return 1;
    }
    return 0;
}
