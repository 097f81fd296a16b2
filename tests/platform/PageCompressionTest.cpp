// A printed page is deflated at zlib's fastest level; every other
// compression in the program keeps the level it asks for, and the page
// still reads back as what was drawn.
#include "common/PdfContent.h"
#include "platform/PageCompression.h"
#include "platform/PainterDc.h"

#include <QByteArray>
#include <QPageSize>
#include <QPrinter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>
#include <thread>

using namespace platform;

namespace {

// Text like a page's operators: numbers that repeat in part, so that the
// levels of zlib give streams of different sizes.
QByteArray Operators()
{
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> v(0, 999);
    QByteArray out;
    for (int i = 0; i < 20000; ++i)
        out += QByteArray::number(v(rng)) + ' ' + QByteArray::number(v(rng)) + (i % 2 ? " l\n" : " m\n");
    return out;
}

} // namespace

TEST(PageCompression, OnlyTheScopesThreadCompressesFastAndOnlyWhileItLives)
{
    const QByteArray text = Operators();
    const QByteArray fast = qCompress(text, 1), best = qCompress(text, 9);
    ASSERT_NE(fast, best);

    EXPECT_EQ(qCompress(text, 9), best);
    {
        FastPageCompression scope;
        EXPECT_EQ(qCompress(text, 9), fast);
        {
            FastPageCompression inner;
            EXPECT_EQ(qCompress(text, 6), fast);
        }
        EXPECT_EQ(qCompress(text, 9), fast) << "the outer scope still holds";
        QByteArray elsewhere;
        std::thread([&] { elsewhere = qCompress(text, 9); }).join();
        EXPECT_EQ(elsewhere, best) << "another thread keeps its level";
        EXPECT_EQ(qUncompress(qCompress(text, 9)), text);
    }
    EXPECT_EQ(qCompress(text, 9), best) << "the level comes back with the scope's end";
}

TEST(PageCompression, APrintedPageIsDeflatedFastAndReadsBackWhole)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("page.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageSize(QPageSize(QPageSize::A4));
    {
        PainterDc dc(printer);
        dc.SelectPen(Pen::Geometric(PenStyle::Solid, 6, Rgb(0, 0, 0), PenCap::Flat, PenJoin::Miter));
        std::mt19937 rng(3);
        std::uniform_int_distribution<int> x(0, 8000), y(0, 11000), d(-200, 200);
        for (int i = 0; i < 3000; ++i) {
            const int ax = x(rng), ay = y(rng);
            dc.Polyline({{ax, ay}, {ax + d(rng), ay + d(rng)}});
        }
    }
    const QByteArray content = PdfPageContent(path);
    ASSERT_FALSE(content.isEmpty());
    EXPECT_EQ(content.count(" m\n"), 3000);
    // The stream is what zlib's fastest level makes of the page's operators
    // (qCompress puts the length in front of the same zlib stream; the file
    // ends the stream's line before "endstream").
    const QByteArray packed = PdfLargestStream(path), fast = qCompress(content, 1).mid(4);
    ASSERT_NE(fast, qCompress(content, 6).mid(4));
    EXPECT_EQ(packed.left(fast.size()), fast);
    EXPECT_LE(packed.size() - fast.size(), 1);
}
