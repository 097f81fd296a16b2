/*
 * Tests the image helpers: choosing a format from a path's extension, writing and reading files,
 * GIF encoding of many colours, reporting why a read or write failed, and reporting the pixel
 * depth stored in a file. Pictures are built in memory by flatPicture, by a gradient, by hand-made
 * BMP bytes or by Qt's own encoders. They are then written to a temporary folder and read back
 * through the helpers. Pixel comparisons go through samePixels, which ignores alpha.
 */
#include "platform/Images.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace platform;

namespace {

// A small picture with a handful of flat colours, as a screen region of a
// drawing would be.
QImage flatPicture()
{
    // Odd sizes on purpose: at 24 bits a row of 37 pixels is 111 bytes, so a BMP writer must pad
    // each row to 112.
    QImage image(37, 23, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int x = 0; x < 37; ++x) {
        image.setPixel(x, 5, qRgb(255, 0, 0));
        image.setPixel(x, 17, qRgb(0, 0, 255));
    }
    for (int y = 0; y < 23; ++y) {
        // The green column is drawn after the two rows, so at (30, 5) and (30, 17) green
        // overwrites red and blue.
        image.setPixel(30, y, qRgb(0, 128, 0));
    }
    return image;
}

// Compares only the low 24 bits of each pixel, so a decoded picture that differs in alpha alone
// still matches; differing sizes fail before any pixel is read.
bool samePixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if ((a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF)) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

// Only the last component's extension decides, in any letter case: "/d.png/e" is Unknown although
// a folder in it ends in .png, and an extension outside the listed ones, like .emf, is Unknown.
TEST(Images, FormatByExtensionInAnyCase)
{
    struct Case {
        const char* name;
        ImageFormat format;
    };
    for (Case c : {Case{"a.bmp", ImageFormat::Bmp}, Case{"a.BMP", ImageFormat::Bmp}, Case{"a.jpg", ImageFormat::Jpeg},
                   Case{"a.JPEG", ImageFormat::Jpeg}, Case{"x.PNG", ImageFormat::Png}, Case{"b.Gif", ImageFormat::Gif},
                   Case{"c.tif", ImageFormat::Tiff}, Case{"c.TIFF", ImageFormat::Tiff},
                   Case{"/d.png/e", ImageFormat::Unknown}, Case{"f.emf", ImageFormat::Unknown}}) {
        EXPECT_EQ(imageFormatForPath(QString::fromUtf8(c.name)), c.format) << c.name;
    }
}

TEST(Images, WrittenFilesReadBack)
{
    QTemporaryDir dir;
    const QImage picture = flatPicture();
    struct Case {
        const char* name;
        bool lossless;
    };
    // JPEG cases are lossy, so only their size is compared; GIF counts as lossless here because
    // flatPicture has only four colours.
    for (Case c : {Case{"a.bmp", true}, Case{"a.jpg", false}, Case{"a.png", true}, Case{"x.PNG", true},
                   Case{"a.gif", true}, Case{"a.GIF", true}, Case{"a.tif", true}, Case{"a.TIFF", true},
                   Case{"a.jpeg", false}}) {
        const QString p = dir.path() + u'/' + QString::fromUtf8(c.name);
        ASSERT_TRUE(writeImage(picture, p)) << c.name;
        EXPECT_EQ(imageFileSize(p), picture.size()) << c.name;
        // Starts as Missing so that a readImage that never sets the out-parameter fails the None
        // check below.
        ImageReadError error = ImageReadError::Missing;
        QImage back = readImage(p, &error);
        ASSERT_FALSE(back.isNull()) << c.name << " " << int(error);
        EXPECT_EQ(error, ImageReadError::None) << c.name;
        EXPECT_EQ(back.size(), picture.size()) << c.name;
        if (c.lossless) {
            EXPECT_TRUE(samePixels(back, picture)) << c.name;
        }
    }
    // The content decides, not the name: a PNG named .bmp still reads.
    QFile::copy(dir.path() + QStringLiteral("/a.png"), dir.path() + QStringLiteral("/really-png.bmp"));
    EXPECT_FALSE(readImage(dir.path() + QStringLiteral("/really-png.bmp")).isNull());
}

TEST(Images, GifOfManyColoursIsQuantised)
{
    // Red rises and blue falls from 0 to 255 across x, and green rises with y up to 234 at y = 39,
    // giving far more colours than a GIF palette holds.
    QImage gradient(300, 40, QImage::Format_RGB32);
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 300; ++x) {
            gradient.setPixel(x, y, qRgb(x * 255 / 299, y * 6, 255 - x * 255 / 299));
        }
    }
    QByteArray gif = encodeGif(gradient);
    // Every GIF begins "GIF87a" or "GIF89a", so this prefix shows encodeGif produced a GIF stream.
    ASSERT_TRUE(gif.startsWith("GIF8"));
    QImage back = QImage::fromData(gif, "GIF");
    ASSERT_EQ(back.size(), gradient.size());
    // Each pixel stays near its colour.
    int worst = 0;
    // Samples every 7th row and 13th column: y runs 0 to 35, x runs 0 to 286.
    for (int y = 0; y < 40; y += 7) {
        for (int x = 0; x < 300; x += 13) {
            QRgb a = gradient.pixel(x, y), b = back.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b))});
        }
    }
    // worst is the largest single-channel error of any sample, out of 255.
    EXPECT_LT(worst, 100);
}

TEST(Images, FailuresAreReported)
{
    QTemporaryDir dir;
    // .emf has no writable format, the null image has nothing to write, and the missing folder is
    // not created, so each write must return false.
    EXPECT_FALSE(writeImage(flatPicture(), dir.path() + QStringLiteral("/a.emf")));
    EXPECT_FALSE(writeImage(QImage(), dir.path() + QStringLiteral("/a.png")));
    EXPECT_FALSE(writeImage(flatPicture(), dir.path() + QStringLiteral("/missing/a.png")));
    QFile junk(dir.path() + QStringLiteral("/junk.png"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not an image at all");
    junk.close();
    // Each failure says why: no picture in the bytes, no file, a folder.
    const struct {
        QString path;
        ImageReadError why;
    } failures[] = {
        {junk.fileName(), ImageReadError::NotAnImage},
        {dir.path() + QStringLiteral("/none.png"), ImageReadError::Missing},
        {dir.path(), ImageReadError::NotAnImage},
    };
    for (const auto& f : failures) {
        // Starts as None so that each expected failure code must be written by readImage itself.
        ImageReadError error = ImageReadError::None;
        EXPECT_TRUE(readImage(f.path, &error).isNull()) << f.path.toStdString();
        EXPECT_EQ(error, f.why) << f.path.toStdString();
    }
}

namespace {

// Appends v little-endian, lowest byte first: v = 0x1234 with bytes = 2 appends 0x34 then 0x12.
void PutLe(QByteArray& b, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        b.append(static_cast<char>(v >> (8 * i) & 0xFF));
}

// A 2 x 2 BMP of the given bits per pixel: the file and info headers, a
// palette below 16 bits, and rows padded to four bytes.
QByteArray Bmp(int bits)
{
    // A palette of 2^bits entries up to 8 bits: 4 bits give 16 entries, 16 bits and above give
    // none.
    const int colours = bits <= 8 ? 1 << bits : 0;
    // Two pixels per row rounded up to whole 32-bit words: 24 bits gives (48 + 31) / 32 = 2 words,
    // 8 bytes; 1 bit gives 1 word, 4 bytes.
    const int rowBytes = ((2 * bits + 31) / 32) * 4;
    // A 14-byte file header, a 40-byte info header, then 4 bytes per palette entry: 8 bits gives
    // 54 + 1024 = 1078.
    const int offset = 14 + 40 + colours * 4;
    QByteArray b("BM");
    PutLe(b, offset + 2 * rowBytes, 4);
    PutLe(b, 0, 4);
    PutLe(b, offset, 4);
    PutLe(b, 40, 4);
    PutLe(b, 2, 4);
    PutLe(b, 2, 4);
    PutLe(b, 1, 2);
    PutLe(b, bits, 2);
    PutLe(b, 0, 4);  // no compression
    PutLe(b, 2 * rowBytes, 4);
    PutLe(b, 2835, 4);
    PutLe(b, 2835, 4);
    PutLe(b, colours, 4);
    PutLe(b, 0, 4);
    for (int i = 0; i < colours; ++i)
        PutLe(b, i * 0x010101u & 0xFFFFFF, 4);
    // Every pixel byte is 0x11. At 1 bit it holds indexes 0 and 1, at 4 bits index 1, and at 8
    // bits index 17, all inside the palette.
    b.append(QByteArray(2 * rowBytes, '\x11'));
    return b;
}

// A failed write is recorded as a test failure, and whatever bytes were produced are still
// returned.
QByteArray Encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    EXPECT_TRUE(writer.write(image)) << format;
    return bytes;
}

// A 16 x 16 indexed picture whose pixels cycle through the table; with 256 colours each entry is
// used exactly once.
QImage Palette(int colours)
{
    QImage image(16, 16, QImage::Format_Indexed8);
    QList<QRgb> table;
    for (int i = 0; i < colours; ++i)
        table << qRgb(i, 255 - i, i / 2);
    image.setColorTable(table);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            image.setPixel(x, y, (x + 16 * y) % colours);
    return image;
}

} // namespace

// The depth shown for a picture is that of the file's own pixel format, not
// the one it is decoded into.
TEST(Images, DepthIsTheFilesOwnPixelFormat)
{
    QImage rgb = flatPicture();
    QImage argb = rgb.convertToFormat(QImage::Format_ARGB32);
    // One translucent pixel, so the RGBA PNG case below is expected to report 32 bits.
    argb.setPixel(0, 0, qRgba(10, 20, 30, 40));
    // The cases expect 0 for 1- and 4-bit BMPs, the 1-bit PNG and the 16-bit grey PNG; depth 8
    // covers palettes, grey and GIF.
    const struct {
        const char* name;
        QByteArray bytes;
        int depth;
    } cases[] = {
        {"1-bit BMP", Bmp(1), 0},
        {"4-bit BMP", Bmp(4), 0},
        {"8-bit BMP", Bmp(8), 8},
        {"16-bit BMP", Bmp(16), 16},
        {"24-bit BMP", Bmp(24), 24},
        {"32-bit BMP", Bmp(32), 32},
        {"RGB PNG", Encoded(rgb, "png"), 24},
        {"RGBA PNG", Encoded(argb, "png"), 32},
        {"256-colour PNG", Encoded(Palette(256), "png"), 8},
        {"1-bit PNG", Encoded(rgb.convertToFormat(QImage::Format_Mono), "png"), 0},
        {"grey PNG", Encoded(rgb.convertToFormat(QImage::Format_Grayscale8), "png"), 8},
        {"16-bit grey PNG", Encoded(rgb.convertToFormat(QImage::Format_Grayscale16), "png"), 0},
        {"JPEG", Encoded(rgb, "jpeg"), 24},
        {"GIF", encodeImage(rgb, ImageFormat::Gif), 8},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case reuses one name with no extension, so only the bytes decide. Truncate drops
        // any longer bytes from the previous case.
        const QString path = dir.filePath(QStringLiteral("picture"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        file.close();
        EXPECT_FALSE(imageFileSize(path).isEmpty());
        EXPECT_EQ(imageFileDepth(path), c.depth);
    }
    // A file that does not exist reports depth 0, the same as the unreported formats.
    EXPECT_EQ(imageFileDepth(dir.filePath(QStringLiteral("gone.bmp"))), 0);
}
