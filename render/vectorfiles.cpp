#include "render/vectorfiles.h"

#include "drawing/canvas.h"
#include "grid/grid.h"

#include <QIODevice>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>

namespace kortiva::render {
namespace {

constexpr double kMillimetresPerInch = 25.4;
constexpr double kPointsPerInch = 72;
// A canvas unit is a pixel, which CSS and SVG take as 1/96 inch.
constexpr double kUnitsPerInch = 96;
// Round the tiles' box when fitting, in canvas units.
constexpr double kFitMargin = 5;

// At most four decimals: a ten-thousandth of a canvas unit is below any printer's dot.
std::string Number(double value) {
    std::array<char, 64> text{};
    std::snprintf(text.data(), text.size(), "%.4f", value);
    std::string number(text.data());
    number.erase(number.find_last_not_of('0') + 1);
    if (number.back() == '.')
        number.pop_back();
    return number == "-0" ? "0" : number;
}

struct Box {
    double left = std::numeric_limits<double>::max();
    double top = std::numeric_limits<double>::max();
    double right = std::numeric_limits<double>::lowest();
    double bottom = std::numeric_limits<double>::lowest();
};

// Empty (left past right) when there are no points.
Box BoxRound(const std::vector<VectorPath>& paths) {
    Box box;
    for (const VectorPath& path : paths) {
        for (const Polyline& line : path) {
            for (const Point& point : line.points) {
                box.left = std::min(box.left, point.x);
                box.top = std::min(box.top, point.y);
                box.right = std::max(box.right, point.x);
                box.bottom = std::max(box.bottom, point.y);
            }
        }
    }
    return box;
}

std::string PathData(const VectorPath& path) {
    std::string data;
    for (const Polyline& line : path) {
        for (std::size_t at = 0; at < line.points.size(); ++at) {
            data += at == 0 ? 'M' : 'L';
            data += Number(line.points[at].x) + ' ' + Number(line.points[at].y);
        }
        if (line.closed)
            data += 'Z';
    }
    return data;
}

} // namespace

double TileWidthInUnits() {
    // From the left edge to the right edge.
    return grid::kVertices[1].dx - grid::kVertices[5].dx;
}

double MillimetresPerUnit(std::optional<double> tileWidth) {
    return tileWidth ? *tileWidth / TileWidthInUnits() : kMillimetresPerInch / kUnitsPerInch;
}

Page PageFor(const std::vector<VectorPath>& paths, bool fit, std::optional<double> tileWidth) {
    Page page{0,
              0,
              drawing::kDrawingAreaWidth,
              drawing::kDrawingAreaHeight,
              MillimetresPerUnit(tileWidth),
              tileWidth.has_value()};
    const auto [left, top, right, bottom] = BoxRound(paths);
    // With nothing drawn, a fitted page shows the drawing area, as the canvas would.
    if (fit && left <= right) {
        page.left = left - kFitMargin;
        page.top = top - kFitMargin;
        page.width = right - left + 2 * kFitMargin;
        page.height = bottom - top + 2 * kFitMargin;
    }
    return page;
}

bool WriteSvg(const std::vector<VectorPath>& paths, const Page& page, const Stroke& stroke,
              QIODevice& device) {
    const std::string unit = page.inMillimetres ? "mm" : "";
    const double scale = page.inMillimetres ? page.millimetresPerUnit : 1;
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
                       Number(page.width * scale) + unit + "\" height=\"" +
                       Number(page.height * scale) + unit + "\" viewBox=\"" + Number(page.left) +
                       ' ' + Number(page.top) + ' ' + Number(page.width) + ' ' +
                       Number(page.height) + "\">\n<g fill=\"none\" stroke=\"" + stroke.colour +
                       "\" stroke-width=\"" + Number(stroke.width) +
                       "\" stroke-linecap=\"round\" stroke-linejoin=\"round\">\n";
    for (const VectorPath& path : paths)
        text += "<path d=\"" + PathData(path) + "\"/>\n";
    text += "</g>\n</svg>\n";
    return device.write(text.data(), static_cast<qint64>(text.size())) ==
           static_cast<qint64>(text.size());
}

bool WritePdf(const std::vector<VectorPath>& paths, const Page& page, const Stroke& stroke,
              QIODevice& device) {
    QPdfWriter pdf(&device);
    pdf.setCreator("kortiva-pile");
    // Painter units are then points.
    pdf.setResolution(static_cast<int>(kPointsPerInch));
    const double millimetres = page.millimetresPerUnit;
    const QPageSize size(QSizeF(page.width * millimetres, page.height * millimetres),
                         QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    if (!pdf.setPageLayout(QPageLayout(size, QPageLayout::Portrait, QMarginsF())))
        return false;
    QPainter painter;
    if (!painter.begin(&pdf))
        return false;
    const double pointsPerUnit = millimetres / kMillimetresPerInch * kPointsPerInch;
    painter.scale(pointsPerUnit, pointsPerUnit);
    painter.translate(-page.left, -page.top);
    QPen pen{QColor(QString::fromStdString(stroke.colour))};
    pen.setWidthF(stroke.width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    for (const VectorPath& path : paths) {
        QPainterPath drawn;
        for (const Polyline& line : path) {
            drawn.moveTo(line.points.front().x, line.points.front().y);
            for (std::size_t at = 1; at < line.points.size(); ++at)
                drawn.lineTo(line.points[at].x, line.points[at].y);
            if (line.closed)
                drawn.closeSubpath();
        }
        painter.drawPath(drawn);
    }
    return painter.end();
}

} // namespace kortiva::render
