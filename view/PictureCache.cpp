#include "view/PictureCache.h"

#include "base/LockedRead.h"

#include <QFile>

#include <algorithm>
#include <atomic>

namespace {

std::atomic<PictureCache::Now> ClockNow{nullptr};

PictureCache::Clock::time_point ClockTime()
{
    const PictureCache::Now now = ClockNow.load();
    return now ? now() : PictureCache::Clock::now();
}

} // namespace

void PictureCache::SetClock(Now now)
{
    ClockNow.store(now);
}

PictureCache::Picture PictureCache::Get(const QString& path, bool wait)
{
    const std::optional<FileStamp> stamp = ReadFileStamp(QFile::encodeName(path).toStdString());
    const Clock::time_point now = ClockTime();
    for (auto it = pictures.begin(); it != pictures.end(); ++it) {
        if (it->path != path)
            continue;
        if (stamp && it->stamp == stamp) {
            pictures.splice(pictures.begin(), pictures, it);
            return pictures.front().picture;
        }
        pictures.erase(it);
        break;
    }
    for (auto it = failures.begin(); it != failures.end(); ++it) {
        if (it->path != path)
            continue;
        // The same file as at the last try: a file that held no picture
        // still holds none; one that could not be read is tried again once
        // the interval has passed (an output reads it whenever it is asked).
        if (it->stamp == stamp) {
            const bool fixed = it->picture.error == platform::ImageReadError::NotAnImage;
            if (fixed || (!wait && now - it->tried < RetryInterval)) {
                failures.splice(failures.begin(), failures, it);
                return failures.front().picture;
            }
        }
        failures.erase(it);
        break;
    }
    Entry entry{path, stamp, {}, now};
    if (stamp)
        entry.picture.image = platform::readImage(path, &entry.picture.error, wait);
    else
        entry.picture.error = platform::ImageReadError::Missing;
    std::list<Entry>& kept = entry.picture.image.isNull() ? failures : pictures;
    kept.push_front(std::move(entry));
    if (kept.size() > (&kept == &pictures ? MostPictures : MostFailures))
        kept.pop_back();
    return kept.front().picture;
}

bool PictureCache::ShowsAnew(const QString& path)
{
    const std::string native = QFile::encodeName(path).toStdString();
    const std::optional<FileStamp> stamp = ReadFileStamp(native);
    // Free to be read now: opened under its lock without waiting, as a
    // paint's read opens it, and let go unread.
    const auto freeNow = [&] {
        LockedRead look;
        return look.Open(native, false) == LockedRead::Status::Ok;
    };
    const auto it = std::find_if(failures.begin(), failures.end(), [&](const Entry& e) { return e.path == path; });
    // Nothing kept of the try that drew it missing: a file that came shows.
    if (it == failures.end())
        return stamp && freeNow();
    if (it->stamp != stamp)
        return true;
    // Still no file, or still the file that holds no picture.
    if (!stamp || it->picture.error == platform::ImageReadError::NotAnImage)
        return false;
    const Clock::time_point now = ClockTime();
    if (now - it->tried < RetryInterval)
        return false;
    if (freeNow())
        return true;
    it->tried = now;
    return false;
}

PictureCache& Pictures()
{
    static PictureCache cache;
    return cache;
}

OutputPictures::OutputPictures() = default;
OutputPictures::~OutputPictures() = default;

PictureCache::Picture OutputPictures::Get(const QString& path)
{
    for (const Read& r : read)
        if (r.path == path)
            return r.picture;
    if (!rendered && !busy)
        busy = std::make_unique<platform::BusyCursor>();
    read.push_back({path, Pictures().Get(path, !rendered)});
    return read.back().picture;
}

void OutputPictures::RenderDone()
{
    rendered = true;
    busy.reset();
}
