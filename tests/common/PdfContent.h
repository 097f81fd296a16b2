#pragma once
// What a one-page PDF that Qt wrote holds: its largest stream as packed in
// the file, and the drawing operators of its page.

#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QLineF>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTransform>

#include <vector>

// The packed bytes of the largest stream of a PDF file (its page's
// content, in a one-page PDF that Qt wrote without fonts). Empty when the
// file cannot be read.
inline QByteArray PdfLargestStream(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray pdf = f.readAll();
    QByteArray packed;
    for (qsizetype at = pdf.indexOf("stream\n"); at >= 0; at = pdf.indexOf("stream\n", at + 1)) {
        const qsizetype to = pdf.indexOf("endstream", at + 7);
        if (at >= 3 && pdf.mid(at - 3, 3) == "end")
            continue;
        if (to > at && to - at - 7 > packed.size())
            packed = pdf.mid(at + 7, to - at - 7);
    }
    return packed;
}

// The packed bytes of the stream the first page names as its /Contents
// (a page with text also holds its fonts' streams). Empty when the file
// cannot be read or names none.
inline QByteArray PdfContentsStream(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray pdf = f.readAll();
    const qsizetype contents = pdf.indexOf("/Contents ");
    if (contents < 0)
        return {};
    const qsizetype number = contents + 10, end = pdf.indexOf(' ', number);
    const QByteArray object = "\n" + pdf.mid(number, end - number) + " 0 obj";
    const qsizetype at = pdf.indexOf(object);
    const qsizetype from = at < 0 ? -1 : pdf.indexOf("stream\n", at);
    const qsizetype to = from < 0 ? -1 : pdf.indexOf("endstream", from + 7);
    return to < 0 ? QByteArray() : pdf.mid(from + 7, to - from - 7);
}

// The drawing operators of the page; empty when the file cannot be read.
inline QByteArray PdfPageContent(const QString& path)
{
    QByteArray framed(4, '\0');
    framed[2] = char(0x40);  // a first guess of the size; qUncompress grows it
    return qUncompress(framed + PdfContentsStream(path));
}

// What a page draws, in PDF points from the page's lower-left corner, as
// far as the tests look: the straight pieces of its stroked paths with the
// stroke colour, the stroke colour of their curved pieces, the rectangles it fills
// with the fill colour, and where each string of glyphs shown starts with
// the fill colour.
struct PdfMarks {
    QSizeF page;  // the page's media box
    struct Line {
        QLineF line;
        QColor colour;
    };
    struct Fill {
        QRectF rect;
        QColor colour;
    };
    struct Text {
        QPointF origin;  // on the baseline
        QColor colour;
    };
    std::vector<Line> lines;
    std::vector<QColor> curves;  // the stroke colour of each Bezier piece
    std::vector<Fill> fills;
    std::vector<Text> texts;
};

// Reads the page's operators, following the graphics state (q, Q, cm), the
// text matrices (BT, Tm, Td) and RGB colours. Empty when the file cannot be
// read.
inline PdfMarks PdfPageMarks(const QString& path)
{
    PdfMarks marks;
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return marks;
        const QByteArray pdf = f.readAll();
        const qsizetype box = pdf.indexOf("/MediaBox [");
        if (box >= 0) {
            const QList<QByteArray> v = pdf.mid(box + 11, pdf.indexOf(']', box) - box - 11).simplified().split(' ');
            if (v.size() == 4)
                marks.page = QSizeF(v[2].toDouble() - v[0].toDouble(), v[3].toDouble() - v[1].toDouble());
        }
    }
    const QByteArray content = PdfPageContent(path);
    struct State {
        QTransform ctm;
        QColor fill = Qt::black, stroke = Qt::black;
    };
    std::vector<State> saved;
    State s;
    QTransform tm, tlm;
    QPointF at, start;
    std::vector<QRectF> rects;  // of the path being built
    std::vector<QLineF> pathLines;  // its straight pieces
    std::size_t pathCurves = 0;     // and how many curved ones
    std::vector<double> args;
    const auto colour = [&] { return QColor::fromRgbF(float(args[0]), float(args[1]), float(args[2])); };
    const auto isSpace = [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; };
    for (qsizetype i = 0; i < content.size();) {
        const char c = content[i];
        if (isSpace(c)) {
            ++i;
            continue;
        }
        if (c == '[' || c == '<' || c == '(') {
            // An array, a hex string or a string: an operand the tests do not read.
            const char close = c == '[' ? ']' : c == '<' ? '>' : ')';
            const qsizetype end = content.indexOf(close, i + 1);
            i = end < 0 ? content.size() : end + 1;
            args.push_back(0);
            continue;
        }
        qsizetype j = i + 1;
        while (j < content.size() && !isSpace(content[j]) && content[j] != '[' && content[j] != '<' &&
               content[j] != '(' && content[j] != '/')
            ++j;
        const QByteArray word = content.mid(i, j - i);
        i = j;
        bool number = false;
        const double value = word.toDouble(&number);
        if (number || word.startsWith('/')) {
            args.push_back(number ? value : 0);
            continue;
        }
        const std::size_t n = args.size();
        const auto a = [&](std::size_t k) { return n >= k ? args[n - k] : 0.0; };  // k-th operand from the end
        if (word == "q") {
            saved.push_back(s);
        } else if (word == "Q") {
            if (!saved.empty()) {
                s = saved.back();
                saved.pop_back();
            }
        } else if (word == "cm" && n >= 6) {
            s.ctm = QTransform(a(6), a(5), a(4), a(3), a(2), a(1)) * s.ctm;
        } else if (word == "m" && n >= 2) {
            at = start = s.ctm.map(QPointF(a(2), a(1)));
        } else if (word == "l" && n >= 2) {
            const QPointF to = s.ctm.map(QPointF(a(2), a(1)));
            pathLines.push_back(QLineF(at, to));
            at = to;
        } else if (word == "c" && n >= 6) {
            at = s.ctm.map(QPointF(a(2), a(1)));
            ++pathCurves;
        } else if (word == "h") {
            if (at != start)
                pathLines.push_back(QLineF(at, start));
            at = start;
        } else if (word == "re" && n >= 4) {
            rects.push_back(s.ctm.mapRect(QRectF(a(4), a(3), a(2), a(1)).normalized()));
        } else if (word == "f" || word == "f*" || word == "F" || word == "B" || word == "B*" || word == "b" ||
                   word == "b*" || word == "S" || word == "s" || word == "n") {
            if (word.startsWith('f') || word.startsWith('F') || word.startsWith('B') || word.startsWith('b'))
                for (const QRectF& r : rects)
                    marks.fills.push_back({r, s.fill});
            // Only a stroked path's pieces are lines and curves.
            if (word == "S" || word == "s" || word.startsWith('B') || word.startsWith('b')) {
                if ((word == "s" || word.startsWith('b')) && at != start)
                    pathLines.push_back(QLineF(at, start));
                for (const QLineF& l : pathLines)
                    marks.lines.push_back({l, s.stroke});
                marks.curves.insert(marks.curves.end(), pathCurves, s.stroke);
            }
            rects.clear();
            pathLines.clear();
            pathCurves = 0;
        } else if (word == "BT") {
            tm = tlm = QTransform();
        } else if (word == "Tm" && n >= 6) {
            tm = tlm = QTransform(a(6), a(5), a(4), a(3), a(2), a(1));
        } else if (word == "Td" && n >= 2) {
            tm = tlm = QTransform::fromTranslate(a(2), a(1)) * tlm;
        } else if (word == "Tj" || word == "TJ") {
            marks.texts.push_back({(tm * s.ctm).map(QPointF(0, 0)), s.fill});
        } else if ((word == "scn" || word == "sc" || word == "rg") && n == 3) {
            s.fill = colour();
        } else if ((word == "SCN" || word == "SC" || word == "RG") && n == 3) {
            s.stroke = colour();
        }
        args.clear();
    }
    return marks;
}
