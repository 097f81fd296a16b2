#include "base/WholeFileRead.h"

#include "base/LockedRead.h"

#include <new>
#include <optional>

namespace {

// Reads that find the file changed each time give up after this many.
constexpr int MostTurns = 4;

WholeFileRead Opened(LockedRead::Status status)
{
    switch (status) {
    case LockedRead::Status::Ok:
        return WholeFileRead::Ok;
    case LockedRead::Status::Missing:
        return WholeFileRead::Missing;
    case LockedRead::Status::NotRegular:
        return WholeFileRead::NotRegular;
    case LockedRead::Status::Unreadable:
        return WholeFileRead::Unreadable;
    case LockedRead::Status::Busy:
        break;
    }
    return WholeFileRead::Busy;
}

// True when what file read is the file at path as it was opened: no save
// began meanwhile (without locks), and nothing else wrote it or put another
// file at the name.
bool StillAsOpened(const std::filesystem::path& path, const LockedRead& file)
{
    if (!file.Unchanged()) return false;
    const std::optional<FileStamp> now = ReadFileStamp(path);
    return now && *now == file.Stamp();
}

// One turn of the locked read: opens path, runs body under the lock, and
// tells whether the file stayed as it was.
template <class Body>
WholeFileRead Turn(const std::filesystem::path& path, bool& changed, Body&& body)
{
    changed = false;
    LockedRead file;
    const WholeFileRead opened = Opened(file.Open(path));
    if (opened != WholeFileRead::Ok) return opened;
    const WholeFileRead read = body(file);
    changed = !StillAsOpened(path, file);
    return read;
}

template <class Bytes>
WholeFileRead ReadInto(const std::filesystem::path& path, std::uint64_t maxBytes, Bytes& out, FileStamp* stamp)
{
    for (int turn = 0;; ++turn) {
        bool changed = false;
        out.clear();
        const WholeFileRead rc = Turn(path, changed, [&](const LockedRead& file) {
            if (file.Size() > maxBytes) return WholeFileRead::TooLarge;
            try {
                out.resize(static_cast<std::size_t>(file.Size()));
            } catch (const std::bad_alloc&) {
                return WholeFileRead::TooLarge;
            } catch (const std::length_error&) {
                return WholeFileRead::TooLarge;
            }
            if (!file.Read(0, out.size(), reinterpret_cast<std::uint8_t*>(out.data()))) return WholeFileRead::Unreadable;
            if (stamp) *stamp = file.Stamp();
            return WholeFileRead::Ok;
        });
        if (!changed || turn + 1 >= MostTurns) {
            if (changed) {
                Bytes().swap(out);
                return WholeFileRead::Busy;
            }
            if (rc != WholeFileRead::Ok) Bytes().swap(out);
            return rc;
        }
    }
}

} // namespace

WholeFileRead ReadWholeFile(const std::filesystem::path& path, std::uint64_t maxBytes, std::string& out,
                            FileStamp* stamp)
{
    return ReadInto(path, maxBytes, out, stamp);
}

WholeFileRead ReadWholeFile(const std::filesystem::path& path, std::uint64_t maxBytes, std::vector<std::uint8_t>& out,
                            FileStamp* stamp)
{
    return ReadInto(path, maxBytes, out, stamp);
}

WholeFileRead ReadUnderLock(const std::filesystem::path& path, const std::function<void()>& read)
{
    for (int turn = 0;; ++turn) {
        bool changed = false;
        const WholeFileRead rc = Turn(path, changed, [&](const LockedRead&) {
            read();
            return WholeFileRead::Ok;
        });
        if (!changed) return rc;
        if (turn + 1 >= MostTurns) return WholeFileRead::Busy;
    }
}
