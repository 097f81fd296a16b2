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

#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include <zlib.h>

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

namespace {

// Deflates text whole through a stream begun by BeginDeflate.
QByteArray DeflateThrough(DeflateInit next, const QByteArray& text, int level, int* begun)
{
    z_stream s{};
    *begun = BeginDeflate(next, &s, level, ZLIB_VERSION, static_cast<int>(sizeof(z_stream)));
    if (*begun != Z_OK)
        return {};
    QByteArray out(static_cast<int>(deflateBound(&s, static_cast<uLong>(text.size()))), '\0');
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    s.avail_in = static_cast<uInt>(text.size());
    s.next_out = reinterpret_cast<Bytef*>(out.data());
    s.avail_out = static_cast<uInt>(out.size());
    deflate(&s, Z_FINISH);
    out.truncate(static_cast<int>(s.total_out));
    deflateEnd(&s);
    return out;
}

// Sets an environment variable for one test and puts back what was there.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old;
        ::setenv(name, value, 1);
    }
    ~ScopedEnv()
    {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

} // namespace

TEST(PageCompression, PlainInTheEnvironmentKeepsEveryLevel)
{
    const QByteArray text = Operators();
    const QByteArray best = qCompress(text, 9);
    ScopedEnv plain("ORVIKCAD_PAGE_COMPRESSION", "plain");
    FastPageCompression scope;
    EXPECT_EQ(qCompress(text, 9), best);
    EXPECT_EQ(qUncompress(qCompress(text, 9)), text);
}

TEST(PageCompression, WithoutZlibsOwnEntryStreamsBeginAsZlibWouldBeginThem)
{
    const QByteArray text = Operators();
    // qCompress puts the length in front of the zlib stream.
    const QByteArray best = qCompress(text, 9).mid(4), fast = qCompress(text, 1).mid(4);
    int begun = Z_STREAM_ERROR;
    EXPECT_EQ(DeflateThrough(nullptr, text, 9, &begun), best);
    EXPECT_EQ(begun, Z_OK);
    FastPageCompression scope;
    EXPECT_EQ(DeflateThrough(nullptr, text, 9, &begun), fast) << "the page's level still holds";
    EXPECT_EQ(begun, Z_OK);
}
