#pragma once
// The pictures of placed images, read from their files and kept, shared by
// every view. A picture read is kept while its file's stamp stays the same.
//
// The screen never waits for a file. A picture that cannot be read now
// (another program holds its file, a save's marker stands beside it, it is
// missing or may not be read) is tried again, without waiting, once
// RetryInterval has passed since the last try, or at once when its file
// changed. Meanwhile the view looks at the file about once an interval,
// without reading it (ShowsAnew), and paints the picture's place again only
// once it may show otherwise. A file read whole that holds no picture is
// tried again only once it changes. Printing and output read as any reader
// does, waiting for the file within the action's deadline (OutputPictures).

#include "platform/BusyCursor.h"
#include "platform/Images.h"

#include "base/FileStamp.h"

#include <QImage>
#include <QString>

#include <chrono>
#include <cstddef>
#include <list>
#include <memory>
#include <optional>
#include <vector>

class PictureCache {
public:
    using Clock = std::chrono::steady_clock;
    // How long a picture that could not be read is drawn missing before the
    // screen tries it again.
    static constexpr std::chrono::milliseconds RetryInterval{1000};

    struct Picture {
        QImage image;  // null: drawn missing, for the reason in error
        platform::ImageReadError error = platform::ImageReadError::None;
    };
    // The picture of the file at path: without wait as a paint reads it,
    // with wait as any reader does.
    Picture Get(const QString& path, bool wait);
    // Whether a paint would now draw the picture of path otherwise than as
    // missing: its file came, went or changed, or the try the interval let
    // wait would find it free to be read. The file is looked at, never read:
    // its stamp and, once the interval has passed, whether it opens now; a
    // look that finds it as it was counts as a try.
    bool ShowsAnew(const QString& path);

    // The clock the retries go by; null sets the steady clock back. Tests
    // set a clock of their own.
    using Now = Clock::time_point (*)();
    static void SetClock(Now now);

private:
    static constexpr std::size_t MostPictures = 8;
    static constexpr std::size_t MostFailures = 64;
    struct Entry {
        QString path;
        std::optional<FileStamp> stamp;  // none: there was no file to stamp
        Picture picture;
        Clock::time_point tried;
    };
    // Each list most recently used first.
    std::list<Entry> pictures;
    std::list<Entry> failures;
};

// The pictures every view draws from.
PictureCache& Pictures();

// What one output (a page and every render of its preview, a metafile, the
// clipboard's two, a saved picture) reads of its pictures. Its first render
// reads each file as any reader does, waiting for a held one within the
// render's deadline, with the busy cursor shown from the first read to the
// end of that render; every later render draws what that read gave (the
// picture, or its place framed and crossed) without reading or waiting
// again. A file the first render did not ask for is read as the screen
// reads it.
class OutputPictures {
public:
    OutputPictures();
    ~OutputPictures();
    OutputPictures(const OutputPictures&) = delete;
    OutputPictures& operator=(const OutputPictures&) = delete;

    PictureCache::Picture Get(const QString& path);
    // The end of a render: the reads of the later ones do not wait.
    void RenderDone();

private:
    struct Read {
        QString path;
        PictureCache::Picture picture;
    };
    std::vector<Read> read;
    bool rendered = false;
    std::unique_ptr<platform::BusyCursor> busy;
};
