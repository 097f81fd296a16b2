#include "view/PictureCache.h"

#include <QFile>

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

PictureCache& Pictures()
{
    static PictureCache cache;
    return cache;
}
