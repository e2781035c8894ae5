#pragma once

#include "recordingcanvas.h"

#include "render/vectorpaths.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <QtEndian>

#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

namespace kortiva::testing {

// An SVG as kortiva-pile writes it: the svg element's attributes and each path's data.
struct SvgFile {
    QString width;
    QString height;
    QString viewBox;
    QString stroke;
    double strokeWidth = 0;
    std::vector<render::VectorPath> paths;
};

// Path data of absolute M, L and Z commands only, which is all the writer uses.
inline render::VectorPath ParsePathData(const std::string& data) {
    render::VectorPath subpaths;
    const char* at = data.c_str();
    while (*at != '\0') {
        const char command = *at++;
        if (command == 'Z') {
            subpaths.back().closed = true;
            continue;
        }
        char* end = nullptr;
        const double x = std::strtod(at, &end);
        const double y = std::strtod(end, &end);
        at = end;
        if (command == 'M')
            subpaths.emplace_back();
        subpaths.back().points.push_back({x, y});
    }
    return subpaths;
}

inline QString Attribute(const QString& element, const QString& name) {
    const QRegularExpression pattern(" " + name + "=\"([^\"]*)\"");
    return pattern.match(element).captured(1);
}

inline SvgFile ParseSvg(const QByteArray& text) {
    const QString svg = QString::fromUtf8(text);
    SvgFile file;
    const QString root = QRegularExpression("<svg [^>]*>").match(svg).captured(0);
    file.width = Attribute(root, "width");
    file.height = Attribute(root, "height");
    file.viewBox = Attribute(root, "viewBox");
    const QString group = QRegularExpression("<g [^>]*>").match(svg).captured(0);
    file.stroke = Attribute(group, "stroke");
    file.strokeWidth = Attribute(group, "stroke-width").toDouble();
    auto paths = QRegularExpression("<path d=\"([^\"]*)\"/>").globalMatch(svg);
    while (paths.hasNext())
        file.paths.push_back(ParsePathData(paths.next().captured(1).toStdString()));
    return file;
}

// The segments of the subpaths, in order, closing segments included.
inline std::vector<Segment> SegmentsOf(const render::VectorPath& subpaths) {
    std::vector<Segment> segments;
    const auto point = [](const render::Point& p) {
        return Point{static_cast<float>(p.x), static_cast<float>(p.y)};
    };
    for (const render::Polyline& subpath : subpaths) {
        for (std::size_t at = 1; at < subpath.points.size(); ++at)
            segments.push_back({point(subpath.points[at - 1]), point(subpath.points[at])});
        if (subpath.closed)
            segments.push_back({point(subpath.points.back()), point(subpath.points.front())});
    }
    return segments;
}

// What QPdfWriter puts on its one page: the transformations and the path points, in user units.
struct PdfPage {
    double mediaWidth = 0; // points
    double mediaHeight = 0;
    std::vector<std::vector<double>> transforms; // a b c d e f of each cm
    std::vector<render::Point> points;           // of every m and l
};

inline PdfPage ParsePdf(const QByteArray& pdf) {
    PdfPage page;
    const auto media = QRegularExpression("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]")
                           .match(QString::fromLatin1(pdf));
    page.mediaWidth = media.captured(1).toDouble();
    page.mediaHeight = media.captured(2).toDouble();
    const qsizetype dictionary = pdf.indexOf("/FlateDecode");
    const qsizetype start = pdf.indexOf("stream\n", dictionary) + 7;
    const qsizetype end = pdf.indexOf("endstream", start);
    // qUncompress wants the length first; it grows its buffer when that is too small.
    QByteArray compressed(4, '\0');
    qToBigEndian<quint32>(static_cast<quint32>(16 * (end - start)), compressed.data());
    compressed += pdf.mid(start, end - start);
    const QList<QByteArray> tokens = qUncompress(compressed).simplified().split(' ');
    std::vector<double> numbers;
    for (const QByteArray& token : tokens) {
        bool number = false;
        const double value = token.toDouble(&number);
        if (number) {
            numbers.push_back(value);
            continue;
        }
        if (token == "cm")
            page.transforms.emplace_back(numbers.end() - 6, numbers.end());
        else if (token == "m" || token == "l")
            page.points.push_back({numbers[numbers.size() - 2], numbers.back()});
        numbers.clear();
    }
    return page;
}

} // namespace kortiva::testing
