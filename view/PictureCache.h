#pragma once
// The pictures of placed images, read from their files and kept, shared by
// every view. A picture read is kept while its file's stamp stays the same.
//
// The screen never waits for a file. A picture that cannot be read now
// (another program holds its file, a save's marker stands beside it, it is
// missing or may not be read) is tried again, without waiting, once
// RetryInterval has passed since the last try, or at once when its file
// changed; the view paints a missing picture's place again after that
// interval for as long as it shows one. A file read whole that holds no
// picture is tried again only once it changes. Printing and output read as
// any reader does, waiting for the file within the action's deadline.

#include "platform/Images.h"

#include "base/FileStamp.h"

#include <QImage>
#include <QString>

#include <chrono>
#include <cstddef>
#include <list>
#include <optional>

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
