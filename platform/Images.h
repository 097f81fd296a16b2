#pragma once
// Raster images: reading BMP, JPEG, PNG, GIF and TIFF files, and writing them
// in the format the file name's extension asks for (any case).

#include <QByteArray>
#include <QImage>
#include <QString>

#include <cstdint>

namespace platform {

enum class ImageFormat { Unknown, Bmp, Jpeg, Png, Gif, Tiff };

// The format of a file name's extension: .bmp, .jpg/.jpeg/.jpe, .png, .gif,
// .tif/.tiff, in any case.
ImageFormat imageFormatForPath(const QString& path);

// The largest image file read.
inline constexpr std::uint64_t MostImageFileBytes = std::uint64_t(1) << 30;

// Why an image file gave no picture.
enum class ImageReadError {
    None,
    Missing,    // no such file
    InUse,      // a save of it or another program holds it (past the wait)
    Unreadable, // there, but not to be read now (no permission, a disk error)
    NotAnImage, // no picture this program decodes: the content, a folder or
                // device, or a file larger than an image file may be
};

// Reads an image file (format recognised from the content), under the
// file's lock as a drawing is opened (base/WholeFileRead.h): a save of it is
// waited for, never read half-way. Null image on failure, with the reason in
// error when given. Without wait (a paint's read) a file that a save or
// another program holds now is not read at all.
QImage readImage(const QString& path, ImageReadError* error = nullptr, bool wait = true);
// Width and height of an image file without decoding it; invalid size on
// failure.
QSize imageFileSize(const QString& path);
// The same of an image file's bytes.
QSize imageSize(const QByteArray& bytes);
// Bits per pixel of an image file by the pixel format the file itself holds,
// without decoding: 16 (RGB 555 or 565), 24 (RGB, every JPEG), 32 (RGB or
// ARGB), 8 (indexed: a palette of 256, 8-bit grey, every GIF); 0 for any
// other format (1, 2 or 4 bits a pixel, 16 bits a sample) or a file that
// cannot be read. A BMP gives its bit count, a PNG its bit depth and
// colour type.
int imageFileDepth(const QString& path);

// Encodes image in format. GIF is quantised to at most 256 colours.
// Empty on failure.
QByteArray encodeImage(const QImage& image, ImageFormat format, int jpegQuality = 90);
// Writes image to path in the format of its extension, atomically. False
// for an unknown extension, a null image or a failed write; busy, when
// given, tells whether the failure was another program holding the file.
bool writeImage(const QImage& image, const QString& path, bool* busy = nullptr);

// GIF encoding through giflib (Qt writes no GIF). Empty on failure.
QByteArray encodeGif(const QImage& image);

} // namespace platform
