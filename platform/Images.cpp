#include "platform/Images.h"

#include "platform/Files.h"

#include "base/WholeFileRead.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

namespace platform {

ImageFormat imageFormatForPath(const QString& path)
{
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext == QLatin1String("bmp")) {
        return ImageFormat::Bmp;
    }
    if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg") || ext == QLatin1String("jpe")) {
        return ImageFormat::Jpeg;
    }
    if (ext == QLatin1String("png")) {
        return ImageFormat::Png;
    }
    if (ext == QLatin1String("gif")) {
        return ImageFormat::Gif;
    }
    if (ext == QLatin1String("tif") || ext == QLatin1String("tiff")) {
        return ImageFormat::Tiff;
    }
    return ImageFormat::Unknown;
}

namespace {

// The bytes of an image file, read whole under its lock; false (the reason
// in error when given) when they cannot be had.
bool imageFileBytes(const QString& path, QByteArray& out, ImageReadError* error = nullptr, bool wait = true)
{
    std::string bytes;
    const WholeFileRead read =
        ReadWholeFile(QFile::encodeName(path).toStdString(), MostImageFileBytes, bytes, nullptr, wait);
    if (error) {
        switch (read) {
        case WholeFileRead::Ok: *error = ImageReadError::None; break;
        case WholeFileRead::Missing: *error = ImageReadError::Missing; break;
        case WholeFileRead::Busy: *error = ImageReadError::InUse; break;
        case WholeFileRead::Unreadable: *error = ImageReadError::Unreadable; break;
        case WholeFileRead::NotRegular:
        case WholeFileRead::TooLarge: *error = ImageReadError::NotAnImage; break;
        }
    }
    if (read != WholeFileRead::Ok)
        return false;
    out = QByteArray::fromStdString(bytes);
    return true;
}

// A reader of an image's bytes, its format found from the content.
struct BytesReader {
    explicit BytesReader(const QByteArray& bytes) : buffer(), reader()
    {
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        reader.setDevice(&buffer);
        reader.setDecideFormatFromContent(true);
    }
    QBuffer buffer;
    QImageReader reader;
};

} // namespace

QImage readImage(const QString& path, ImageReadError* error, bool wait)
{
    QByteArray bytes;
    if (!imageFileBytes(path, bytes, error, wait)) {
        return {};
    }
    BytesReader r(bytes);
    r.reader.setAutoTransform(true);
    QImage image = r.reader.read();
    if (image.isNull() && error) {
        *error = ImageReadError::NotAnImage;
    }
    return image;
}

QSize imageSize(const QByteArray& bytes)
{
    BytesReader r(bytes);
    return r.reader.size();
}

QSize imageFileSize(const QString& path)
{
    QByteArray bytes;
    return imageFileBytes(path, bytes) ? imageSize(bytes) : QSize();
}

namespace {

unsigned ByteAt(const QByteArray& b, int i)
{
    return static_cast<unsigned char>(b[i]);
}

unsigned Le16(const QByteArray& b, int i)
{
    return ByteAt(b, i) | ByteAt(b, i + 1) << 8;
}

unsigned Be32(const QByteArray& b, int i)
{
    return ByteAt(b, i) << 24 | ByteAt(b, i + 1) << 16 | ByteAt(b, i + 2) << 8 | ByteAt(b, i + 3);
}

// The depth a pixel format of the file stands for: 16, 24 and 32 bits of
// colour, 8 for a palette of 256; every other format (a smaller palette,
// 16 bits a sample, grey with more than 8 bits) counts 0.
int DepthOfBmp(const QByteArray& b)
{
    // The bit count follows the file header (14 bytes), the DIB header's
    // size and, in the old core header, two 16-bit sizes and the planes.
    if (b.size() < 30)
        return 0;
    const unsigned header = ByteAt(b, 14) | ByteAt(b, 15) << 8 | ByteAt(b, 16) << 16 | ByteAt(b, 17) << 24;
    const int at = header == 12 ? 24 : 28;
    switch (Le16(b, at)) {
    case 8: return 8;
    case 16: return 16;
    case 24: return 24;
    case 32: return 32;
    default: return 0;
    }
}

int DepthOfPng(const QByteArray& b)
{
    // The signature, then IHDR: length, type, width, height, bit depth,
    // colour type.
    if (b.size() < 26 || Be32(b, 12) != 0x49484452u)
        return 0;
    const unsigned bits = ByteAt(b, 24), colourType = ByteAt(b, 25);
    if (bits != 8)
        return 0;
    switch (colourType) {
    case 0: return 8;   // grey, read through a grey palette
    case 2: return 24;  // RGB
    case 3: return 8;   // palette
    case 4: return 32;  // grey with alpha
    case 6: return 32;  // RGBA
    default: return 0;
    }
}

} // namespace

int imageFileDepth(const QString& path)
{
    QByteArray bytes;
    if (!imageFileBytes(path, bytes))
        return 0;
    BytesReader r(bytes);
    QImageReader& reader = r.reader;
    if (!reader.canRead())
        return 0;
    // The file's own pixel format, not the one the reader decodes into.
    const QByteArray format = reader.format();
    if (format == "bmp" || format == "dib")
        return DepthOfBmp(bytes);
    if (format == "png")
        return DepthOfPng(bytes);
    if (format == "jpeg" || format == "jpg")
        return 24;
    if (format == "gif")
        return 8;
    switch (reader.imageFormat()) {
    case QImage::Format_RGB16:
    case QImage::Format_RGB555:
        return 16;
    case QImage::Format_RGB888:
    case QImage::Format_BGR888:
        return 24;
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        return 32;
    case QImage::Format_Indexed8:
        return 8;
    default:
        return 0;
    }
}

QByteArray encodeImage(const QImage& image, ImageFormat format, int jpegQuality)
{
    if (image.isNull()) {
        return {};
    }
    const char* name = nullptr;
    switch (format) {
    case ImageFormat::Bmp: name = "bmp"; break;
    case ImageFormat::Jpeg: name = "jpeg"; break;
    case ImageFormat::Png: name = "png"; break;
    case ImageFormat::Tiff: name = "tiff"; break;
    case ImageFormat::Gif: return encodeGif(image);
    case ImageFormat::Unknown: return {};
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, name);
    if (format == ImageFormat::Jpeg) {
        writer.setQuality(jpegQuality);
    }
    // JPEG and BMP hold no transparency: flatten onto white.
    QImage out = image;
    if ((format == ImageFormat::Jpeg || format == ImageFormat::Bmp) && image.hasAlphaChannel()) {
        out = QImage(image.size(), QImage::Format_RGB32);
        out.fill(Qt::white);
        QPainter painter(&out);
        painter.drawImage(0, 0, image);
    }
    if (!writer.write(out)) {
        return {};
    }
    return bytes;
}

bool writeImage(const QImage& image, const QString& path, bool* busy)
{
    if (busy) {
        *busy = false;
    }
    QByteArray bytes = encodeImage(image, imageFormatForPath(path));
    if (bytes.isEmpty()) {
        return false;
    }
    return saveFileAtomically(path, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), busy);
}

} // namespace platform
