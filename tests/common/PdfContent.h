#pragma once
// What a one-page PDF that Qt wrote holds: its largest stream as packed in
// the file, and the drawing operators it inflates to.

#include <QByteArray>
#include <QFile>
#include <QString>

// The packed bytes of the largest stream of a PDF file (its page's
// content, in a one-page PDF that Qt wrote). Empty when the file cannot be
// read.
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

// The drawing operators of the page; empty when the file cannot be read.
inline QByteArray PdfPageContent(const QString& path)
{
    QByteArray framed(4, '\0');
    framed[2] = char(0x40);  // a first guess of the size; qUncompress grows it
    return qUncompress(framed + PdfLargestStream(path));
}
