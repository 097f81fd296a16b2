#pragma once
// The drawing operators of a one-page PDF that Qt wrote: its largest
// content stream, inflated. Empty when the file cannot be read.

#include <QByteArray>
#include <QFile>
#include <QString>

inline QByteArray PdfPageContent(const QString& path)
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
    QByteArray framed(4, '\0');
    framed[2] = char(0x40);  // a first guess of the size; qUncompress grows it
    return qUncompress(framed + packed);
}
