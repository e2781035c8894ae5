/*
 * Reads SVG and PDF bytes back into plain structures, so that tests can compare sizes, strokes and
 * path points instead of raw text. The patterns accept one exact layout and are no general parser
 * for either format. ParseSvg picks attributes and path data out by regular expression, and what
 * it cannot find stays empty or zero. ParsePdf runs a PdfReader, which must load the object
 * offsets before it can follow references to the page and interpret its joined content streams;
 * the first structural fault ends up in the result's problem text. SegmentsOf flattens the paths
 * of either result into line segments.
 */
#pragma once

#include "recordingcanvas.h"

#include "render/vectorpaths.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QString>

#include <cctype>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace kortiva::testing {

// An SVG as kortiva-pile writes it: the svg element's attributes and each path's data.
struct SvgFile {
    // Text between the quotes, unconverted, so a unit suffix survives for a test to check.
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
    // Each command letter must directly follow the previous number or Z, and the data must start
    // with M. "M0 0L5 0Z" gives one closed subpath with the points (0, 0) and (5, 0).
    const char* at = data.c_str();
    while (*at != '\0') {
        const char command = *at++;
        if (command == 'Z') {
            subpaths.back().closed = true;
            continue;
        }
        char* end = nullptr;
        // strtod skips leading blanks and stops at the first character that is not part of a
        // number, so end lands first before y and then on the next command letter.
        const double x = std::strtod(at, &end);
        const double y = std::strtod(end, &end);
        at = end;
        if (command == 'M')
            subpaths.emplace_back();
        subpaths.back().points.push_back({x, y});
    }
    return subpaths;
}

// The leading space in the pattern keeps "width" from matching inside "stroke-width". The name
// goes into the pattern unescaped, so it must hold no special characters. A missing attribute
// gives a null string.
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
    // Stroke settings come from the first g element alone.
    const QString group = QRegularExpression("<g [^>]*>").match(svg).captured(0);
    file.stroke = Attribute(group, "stroke");
    file.strokeWidth = Attribute(group, "stroke-width").toDouble();
    // Matches only path elements whose sole attribute is d; others are passed over.
    auto paths = QRegularExpression("<path d=\"([^\"]*)\"/>").globalMatch(svg);
    while (paths.hasNext())
        file.paths.push_back(ParsePathData(paths.next().captured(1).toStdString()));
    return file;
}

// The segments of the subpaths, in order, closing segments included.
inline std::vector<Segment> SegmentsOf(const render::VectorPath& subpaths) {
    // An open subpath of n points gives n - 1 segments and a closed one n, so a closed square of
    // four points gives four. An open subpath with a single point gives none.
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

// What a PDF of kortiva-pile's holds on its one page, read the way a viewer finds it: from the
// cross-reference table at the end to the catalog, the page and its content streams in order.
struct PdfPage {
    // When this is set, the fields below hold only what was read before the fault.
    std::string problem;   // the first fault of the file's structure; empty when there is none
    double mediaWidth = 0; // points
    double mediaHeight = 0;
    // Recorded but not applied to the points.
    std::vector<std::vector<double>> transforms; // a b c d e f of each cm
    double lineWidth = 0;
    // Set only by an RG outside every q; one between q and Q shows up in pathColours alone.
    std::vector<double> colour;                   // of the RG
    std::vector<render::VectorPath> paths;        // one for each S, in user units
    // Runs parallel to paths; an entry is empty if no RG came before its S.
    std::vector<std::vector<double>> pathColours; // the RG in force at each S, q and Q heeded
    // Includes points of paths that no S strokes.
    std::vector<render::Point> points;            // of every m and l
};

class PdfReader {
public:
    // Byte for character, so that positions stay byte offsets.
    static QString Latin1(const QByteArray& bytes) { return QString::fromLatin1(bytes); }

    explicit PdfReader(const QByteArray& pdf) : mPdf(pdf) {}

    PdfPage Read() {
        PdfPage page;
        page.problem = ReadPage(page);
        return page;
    }

private:
    std::string ReadPage(PdfPage& page) {
        if (!mPdf.startsWith("%PDF-1."))
            return "no header";
        const auto tail = QRegularExpression("startxref\n(\\d+)\n%%EOF\n$").match(Latin1(mPdf));
        if (!tail.hasMatch())
            return "no startxref at the end";
        const qsizetype xref = tail.captured(1).toLongLong();
        if (mPdf.mid(xref, 5) != "xref\n")
            return "startxref does not point at the table";
        const auto table = QRegularExpression("^xref\n0 (\\d+)\n").match(Latin1(mPdf.mid(xref)));
        const int count = table.captured(1).toInt();
        // Entries start right after the table's heading: "xref\n0 7\n" is 9 bytes, so entry 3 lies
        // at xref + 9 + 60. If the heading does not match, count is 0 and the trailer check below
        // fails.
        qsizetype at = xref + table.capturedLength(0);
        for (int number = 0; number < count; ++number, at += 20) {
            const QByteArray entry = mPdf.mid(at, 20);
            if (!QRegularExpression("^\\d{10} \\d{5} [nf] \n$").match(Latin1(entry)).hasMatch())
                return "bad cross-reference entry " + entry.toStdString();
            // Free entries are stored too, so that the index stays equal to the object number.
            mOffsets.push_back(entry.left(10).toLongLong());
            const QByteArray begins = QByteArray::number(number) + " 0 obj\n";
            // Character 17 follows ten digits, a space, five digits and a space. Only entries in
            // use carry an offset to verify.
            if (entry[17] == 'n' && mPdf.mid(mOffsets.back(), begins.size()) != begins)
                return "the table misplaces object " + std::to_string(number);
        }
        const QByteArray trailer = mPdf.mid(at);
        if (!trailer.startsWith("trailer\n"))
            return "no trailer";
        if (QRegularExpression("/Size (\\d+)").match(Latin1(trailer)).captured(1).toInt() != count)
            return "the trailer's size is not the table's";
        // A missing reference yields -1, for which Object returns nothing, so a break anywhere in
        // this chain surfaces in the combined check below.
        const QByteArray catalog = Object(Reference(trailer, "Root"));
        const QByteArray pages = Object(Reference(catalog, "Pages"));
        const auto kids = QRegularExpression("/Kids \\[(\\d+) 0 R\\]").match(Latin1(pages));
        if (!catalog.contains("/Type /Catalog") || !pages.contains("/Count 1") || !kids.hasMatch())
            return "no catalog with one page";
        const QByteArray pageObject = Object(kids.captured(1).toInt());
        const auto media =
            QRegularExpression("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]").match(Latin1(pageObject));
        if (!media.hasMatch())
            return "no MediaBox";
        page.mediaWidth = media.captured(1).toDouble();
        page.mediaHeight = media.captured(2).toDouble();
        // The streams are joined before interpretation, so colour and saved state carry over from
        // one to the next.
        QByteArray content;
        auto contents = QRegularExpression("(\\d+) 0 R")
                            .globalMatch(QRegularExpression("/Contents \\[([^\\]]*)\\]")
                                             .match(Latin1(pageObject))
                                             .captured(1));
        while (contents.hasNext()) {
            std::string problem;
            content += Stream(contents.next().captured(1).toInt(), problem);
            if (!problem.empty())
                return problem;
        }
        ReadContent(content, page);
        return "";
    }

    // The number of the object that the dictionary's key refers to, or -1.
    static int Reference(const QByteArray& dictionary, const QString& key) {
        const auto match = QRegularExpression("/" + key + " (\\d+) 0 R").match(Latin1(dictionary));
        return match.hasMatch() ? match.captured(1).toInt() : -1;
    }

    // From "N 0 obj" to "endobj".
    QByteArray Object(int number) const {
        // Needs mOffsets filled. Object 0 heads the free list and has no body.
        if (number <= 0 || number >= static_cast<int>(mOffsets.size()))
            return {};
        const qsizetype begin = mPdf.indexOf('\n', mOffsets[number]) + 1;
        return mPdf.mid(begin, mPdf.indexOf("endobj", begin) - begin);
    }

    QByteArray Stream(int number, std::string& problem) const {
        const QByteArray object = Object(number);
        const auto direct =
            QRegularExpression("^<< /Length (\\d+) >>\nstream\n").match(Latin1(object));
        const auto indirect =
            QRegularExpression("^<< /Length (\\d+) 0 R >>\nstream\n").match(Latin1(object));
        qsizetype length = direct.captured(1).toLongLong();
        // The length may sit in an object of its own, whose body is just the number and a line
        // end.
        if (indirect.hasMatch())
            length = Object(indirect.captured(1).toInt()).trimmed().toLongLong();
        else if (!direct.hasMatch())
            problem = "object " + std::to_string(number) + " is not a stream";
        const qsizetype start = (indirect.hasMatch() ? indirect : direct).capturedLength(0);
        // Comparing the whole remainder catches a length that is too short as well as one too
        // long. With "<< /Length 5 >>\nstream\n" the data starts at 23, so exactly "\nendstream\n"
        // must follow from 28.
        if (object.mid(start + length) != "\nendstream\n")
            problem = "the length of stream " + std::to_string(number) + " is wrong";
        return object.mid(start, length);
    }

    static void ReadContent(const QByteArray& content, PdfPage& page) {
        std::vector<double> numbers;
        render::VectorPath path;
        std::vector<std::vector<double>> colours{{}}; // the innermost saved state last
        // Operands precede their operator: "10 20 m" collects 10 and 20, then m takes the last
        // two. Operators not handled here merely discard their operands.
        for (const QByteArray& token : content.simplified().split(' ')) {
            bool number = false;
            const double value = token.toDouble(&number);
            if (number) {
                numbers.push_back(value);
                continue;
            }
            if (token == "cm") {
                page.transforms.emplace_back(numbers.end() - 6, numbers.end());
            } else if (token == "w") {
                page.lineWidth = numbers.back();
            } else if (token == "RG") {
                colours.back().assign(numbers.end() - 3, numbers.end());
                if (colours.size() == 1)
                    page.colour = colours.back();
            } else if (token == "q") {
                // Saves by duplicating the current colour, so a later RG changes the copy and Q
                // brings the old one back.
                colours.push_back(colours.back());
            } else if (token == "Q") {
                colours.pop_back();
            } else if (token == "m" || token == "l") {
                const render::Point point{numbers[numbers.size() - 2], numbers.back()};
                if (token == "m")
                    path.emplace_back();
                path.back().points.push_back(point);
                page.points.push_back(point);
            } else if (token == "h") {
                path.back().closed = true;
            } else if (token == "S") {
                // Moves the finished path out and leaves an empty one for the next S.
                page.paths.push_back(std::exchange(path, {}));
                page.pathColours.push_back(colours.back());
            }
            numbers.clear();
        }
    }

    // Not a copy: the caller's bytes must outlive the reader.
    const QByteArray& mPdf;
    std::vector<qsizetype> mOffsets;
};

inline PdfPage ParsePdf(const QByteArray& pdf) {
    return PdfReader(pdf).Read();
}

} // namespace kortiva::testing
