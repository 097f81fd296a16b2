#include "base/SaveJournal.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace savejournal {

namespace {

// A file name is at most 255 bytes; the leftovers add a tag, a hash, a kind,
// the process number and a random part to the target's name, so a long name
// is cut.
constexpr std::size_t KeptNameBytes = 160;
constexpr std::string_view Tag = ".orvik-";
constexpr std::size_t HashDigits = 16;
constexpr std::size_t RandomLength = 6;
constexpr std::size_t RunDigits = 12;
constexpr std::string_view JournalMagic = "orvik-save-journal 1\n";
constexpr std::string_view RecordMagic = "orvik-save-record 1\n";
constexpr std::string_view MarkerMagic = "orvik-save-marker 1\n";
constexpr std::string_view MarkerTail = ".lock";
constexpr std::string_view InodeTag = ".orvik-inode-";

std::atomic<AtomicWriteStageHook> StageHook{nullptr};
std::atomic<AtomicWriteWaitHook> WaitHook{nullptr};
std::atomic<long long> LockWaitMilliseconds{5000};
// While an action is under way on this thread (see AtomicWriteWaitScope):
// how long its waits may still last, counted only while one waits.
thread_local std::optional<std::chrono::steady_clock::duration> ActionWaitLeft;
// What a test makes flock() and renameat2() answer (0: the system's answer).
std::atomic<int> FlockRefusal{0};
std::atomic<int> RenameRefusal{0};

// renameat2() is refused where the kernel is old or a sandbox filters it
// (ENOSYS, EPERM) and on file systems that know no flags (EINVAL,
// EOPNOTSUPP): a plain rename then does what it can.
bool RenameFlagsRefused(int error)
{
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == EPERM;
}

std::uint64_t PathHash(std::string_view path)
{
    // FNV-1a: short, stable across runs and builds.
    std::uint64_t h = 0xCBF29CE484222325ull;
    for (unsigned char c : path) {
        h ^= c;
        h *= 0x100000001B3ull;
    }
    return h;
}

std::string Hex(std::uint64_t value)
{
    static const char digits[] = "0123456789abcdef";
    std::string out(HashDigits, '0');
    for (std::size_t i = HashDigits; i-- > 0; value >>= 4) out[i] = digits[value & 15];
    return out;
}

bool IsHex(std::string_view s)
{
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

bool ParseNumber(std::string_view s, std::uint64_t& out)
{
    // Written as we write numbers: no sign, no leading zeros.
    if (s.empty() || s.size() > 20 || (s.size() > 1 && s[0] == '0')) return false;
    std::uint64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        const std::uint64_t d = static_cast<std::uint64_t>(c - '0');
        if (v > (UINT64_MAX - d) / 10) return false;
        v = v * 10 + d;
    }
    out = v;
    return true;
}

void Field(std::string& out, std::string_view key, std::string_view value)
{
    out += key;
    out += ' ';
    out += std::to_string(value.size());
    out += '\n';
    out += value;
    out += '\n';
}

bool TakeField(std::string_view& in, std::string_view key, std::string& value)
{
    if (in.substr(0, key.size()) != key || in.size() <= key.size() || in[key.size()] != ' ') return false;
    in.remove_prefix(key.size() + 1);
    const std::size_t eol = in.find('\n');
    std::uint64_t length = 0;
    if (eol == std::string_view::npos || !ParseNumber(in.substr(0, eol), length)) return false;
    in.remove_prefix(eol + 1);
    if (length >= in.size() || in[length] != '\n') return false;
    value.assign(in.substr(0, length));
    in.remove_prefix(length + 1);
    return true;
}

bool TakeNumber(std::string_view& in, std::string_view key, std::uint64_t& value)
{
    std::string text;
    return TakeField(in, key, text) && ParseNumber(text, value);
}

bool TakeHash(std::string_view& in, std::string_view key, std::uint64_t& value)
{
    std::string text;
    if (!TakeField(in, key, text) || text.size() != HashDigits || !IsHex(text)) return false;
    value = std::strtoull(text.c_str(), nullptr, 16);
    return true;
}

// Closes a journal or record with the checksum of all before it.
void Seal(std::string& out)
{
    ContentHash check;
    check.Add(out.data(), out.size());
    Field(out, "end", Hex(check.Value()));
}

// True when what is left of bytes after its fields (in) is the checksum of
// all before it, and nothing more.
bool Sealed(std::string_view bytes, std::string_view in)
{
    ContentHash check;
    check.Add(bytes.data(), bytes.size() - in.size());
    std::uint64_t end = 0;
    return TakeHash(in, "end", end) && in.empty() && end == check.Value();
}

// Who made a journal or record, after its own fields; nothing for a maker
// not known.
void PutMaker(std::string& out, const Maker& m)
{
    if (!m.Known()) return;
    Field(out, "machine", m.machine);
    Field(out, "boot", m.boot);
    Field(out, "pids", m.pids);
    Field(out, "started", std::to_string(m.started));
}

// The maker's fields when they come next (an earlier version wrote none):
// false only for fields begun and not whole.
bool TakeMaker(std::string_view& in, Maker& m)
{
    if (in.substr(0, 8) != "machine ") return true;
    return TakeField(in, "machine", m.machine) && TakeField(in, "boot", m.boot) && TakeField(in, "pids", m.pids) &&
           TakeNumber(in, "started", m.started) && m.Known();
}

// A name a folder can hold: no folder in it, no NUL, not "." or "..".
bool PlainName(std::string_view name)
{
    return !name.empty() && name.size() <= 255 && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

// A full path as a record or marker names a folder: from the root, no NUL.
bool FullPath(const std::string& path)
{
    return !path.empty() && path.front() == '/' && path.find('\0') == std::string::npos;
}

// A prefix a save makes (".<name>.orvik-<hash>-"), so that nothing a file
// holds can pass another name off as a save's.
bool SavePrefix(const std::string& prefix)
{
    Leftover l;
    return ParseLeftover(prefix + "1-ABCDEF", l) && l.prefixLength == prefix.size();
}

// folder made absolute, its links not looked up, without a trailing '/'.
std::string AbsoluteFolder(const fs::path& folder)
{
    std::error_code ec;
    std::string full = fs::absolute(folder, ec).lexically_normal().native();
    while (full.size() > 1 && full.back() == '/') full.pop_back();
    return full;
}

} // namespace

std::string RandomName()
{
    static std::atomic<unsigned long long> counter{0};
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned long long seed = static_cast<unsigned long long>(
                                  std::chrono::high_resolution_clock::now().time_since_epoch().count()) ^
                              (counter.fetch_add(1) * 0x9E3779B97F4A7C15ull) ^
                              (static_cast<unsigned long long>(::getpid()) << 32);
    std::string out;
    for (std::size_t i = 0; i < RandomLength; ++i) {
        seed ^= seed >> 33;
        seed *= 0xFF51AFD7ED558CCDull;
        seed ^= seed >> 29;
        out += digits[seed % (sizeof digits - 1)];
    }
    return out;
}

void ContentHash::Mix(std::uint64_t word)
{
    state_ ^= word * 0x9E3779B97F4A7C15ull;
    state_ = (state_ << 31) | (state_ >> 33);
    state_ *= 0xC2B2AE3D27D4EB4Full;
}

void ContentHash::Add(const void* data, std::size_t size)
{
    const unsigned char* p = static_cast<const unsigned char*>(data);
    length_ += size;
    while (carried_ > 0 && size > 0) {
        carry_[carried_++] = *p++;
        --size;
        if (carried_ == 8) {
            std::uint64_t w;
            std::memcpy(&w, carry_, 8);
            Mix(w);
            carried_ = 0;
        }
    }
    for (; size >= 8; p += 8, size -= 8) {
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        Mix(w);
    }
    std::memcpy(carry_, p, size);
    carried_ += size;
}

std::uint64_t ContentHash::Value() const
{
    ContentHash last = *this;
    std::uint64_t tail = 0;
    std::memcpy(&tail, carry_, carried_);
    last.Mix(tail ^ (static_cast<std::uint64_t>(carried_) << 56));
    last.Mix(length_);
    std::uint64_t h = last.state_;
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    return h;
}

bool ParseLeftover(std::string_view name, Leftover& out)
{
    // From the end: "-<random>", "-<run>" (not in an earlier version's
    // names), "<process>", an optional kind, then the identity ending in
    // ".orvik-<hash>-".
    if (!PlainName(name) || name.size() < RandomLength + 2 || name[name.size() - RandomLength - 1] != '-') return false;
    std::string_view rest = name.substr(0, name.size() - RandomLength - 1);
    std::string run;
    if (rest.size() > RunDigits + 1 && rest[rest.size() - RunDigits - 1] == '-' &&
        IsHex(rest.substr(rest.size() - RunDigits))) {
        run.assign(rest.substr(rest.size() - RunDigits));
        rest.remove_suffix(RunDigits + 1);
    }
    std::size_t digits = 0;
    while (digits < rest.size() && rest[rest.size() - 1 - digits] >= '0' && rest[rest.size() - 1 - digits] <= '9')
        ++digits;
    if (digits == 0 || digits > 9) return false;
    long process = 0;
    for (char c : rest.substr(rest.size() - digits)) process = process * 10 + (c - '0');
    rest.remove_suffix(digits);
    LeftoverKind kind = LeftoverKind::Temporary;
    for (auto [word, k] : {std::pair<std::string_view, LeftoverKind>{"backup-", LeftoverKind::Backup},
                           std::pair<std::string_view, LeftoverKind>{"journal-", LeftoverKind::Journal}}) {
        if (rest.size() >= word.size() && rest.substr(rest.size() - word.size()) == word) {
            kind = k;
            rest.remove_suffix(word.size());
            break;
        }
    }
    const std::size_t identityTail = Tag.size() + HashDigits + 1;
    if (rest.size() < identityTail + 1 || rest.front() != '.' || rest.back() != '-') return false;
    if (rest.substr(rest.size() - identityTail, Tag.size()) != Tag) return false;
    if (!IsHex(rest.substr(rest.size() - HashDigits - 1, HashDigits))) return false;
    out.kind = kind;
    out.process = process;
    out.run = std::move(run);
    out.prefixLength = rest.size();
    return process > 0;
}

std::string FullFolder(const fs::path& folder)
{
    char* resolved = ::realpath(folder.c_str(), nullptr);
    if (!resolved) return AbsoluteFolder(folder);
    std::string full = resolved;
    std::free(resolved);
    return full;
}

std::string Identity(const fs::path& target)
{
    std::string full = FullFolder(FolderOf(target));
    if (full.empty() || full.back() != '/') full += '/';
    return full + target.filename().native();
}

std::string Prefix(const fs::path& target)
{
    std::string name = target.filename().native();
    if (name.size() > KeptNameBytes) {
        std::size_t cut = KeptNameBytes;
        // Keep whole UTF-8 characters.
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
        name.resize(cut);
    }
    return "." + name + std::string(Tag) + Hex(PathHash(Identity(target))) + "-";
}

std::string FormatJournal(const Journal& j)
{
    std::string out(JournalMagic);
    Field(out, "target", j.target);
    Field(out, "device", std::to_string(j.device));
    Field(out, "inode", std::to_string(j.inode));
    Field(out, "temporary", j.temporary);
    Field(out, "new-size", std::to_string(j.newSize));
    Field(out, "new-hash", Hex(j.newHash));
    Field(out, "backup", j.backup);
    Field(out, "old-size", std::to_string(j.oldSize));
    Field(out, "old-hash", Hex(j.oldHash));
    PutMaker(out, j.maker);
    if (j.superseded) Field(out, "superseded", "1");
    Seal(out);
    return out;
}

bool ParseJournal(std::string_view bytes, Journal& out)
{
    if (bytes.substr(0, JournalMagic.size()) != JournalMagic) return false;
    std::string_view in = bytes.substr(JournalMagic.size());
    Journal j;
    if (!TakeField(in, "target", j.target) || !TakeNumber(in, "device", j.device) ||
        !TakeNumber(in, "inode", j.inode) || !TakeField(in, "temporary", j.temporary) ||
        !TakeNumber(in, "new-size", j.newSize) || !TakeHash(in, "new-hash", j.newHash) ||
        !TakeField(in, "backup", j.backup) || !TakeNumber(in, "old-size", j.oldSize) ||
        !TakeHash(in, "old-hash", j.oldHash) || !TakeMaker(in, j.maker))
        return false;
    if (in.substr(0, 11) == "superseded ") {
        std::string mark;
        if (!TakeField(in, "superseded", mark) || mark != "1") return false;
        j.superseded = true;
    }
    if (!Sealed(bytes, in)) return false;
    // A claim names no backup, and no old content.
    if (j.target.empty() || j.target.front() != '/' || !PlainName(j.temporary) ||
        (!j.backup.empty() && !PlainName(j.backup)) || (j.backup.empty() && (j.oldSize != 0 || j.superseded)))
        return false;
    out = std::move(j);
    return true;
}

std::string FormatRecord(const FileRecord& r)
{
    std::string out(RecordMagic);
    Field(out, "folder", r.folder);
    Field(out, "prefix", r.prefix);
    Field(out, "device", std::to_string(r.device));
    Field(out, "inode", std::to_string(r.inode));
    PutMaker(out, r.maker);
    Seal(out);
    return out;
}

bool ParseRecord(std::string_view bytes, FileRecord& out)
{
    if (bytes.substr(0, RecordMagic.size()) != RecordMagic) return false;
    std::string_view in = bytes.substr(RecordMagic.size());
    FileRecord r;
    if (!TakeField(in, "folder", r.folder) || !TakeField(in, "prefix", r.prefix) ||
        !TakeNumber(in, "device", r.device) || !TakeNumber(in, "inode", r.inode) || !TakeMaker(in, r.maker) ||
        !Sealed(bytes, in))
        return false;
    if (!FullPath(r.folder) || !SavePrefix(r.prefix)) return false;
    out = std::move(r);
    return true;
}

std::string FormatMarker(const MarkerSays& m)
{
    std::string out(MarkerMagic);
    Field(out, "process", std::to_string(m.process));
    Field(out, "folder", m.folder);
    Field(out, "prefix", m.prefix);
    PutMaker(out, m.maker);
    Seal(out);
    return out;
}

bool ParseMarker(std::string_view bytes, MarkerSays& out)
{
    if (bytes.substr(0, MarkerMagic.size()) != MarkerMagic) return false;
    std::string_view in = bytes.substr(MarkerMagic.size());
    MarkerSays m;
    std::uint64_t process = 0;
    if (!TakeNumber(in, "process", process) || !TakeField(in, "folder", m.folder) ||
        !TakeField(in, "prefix", m.prefix) || !TakeMaker(in, m.maker) || !Sealed(bytes, in))
        return false;
    if (process == 0 || process > 999'999'999 || !FullPath(m.folder) || !SavePrefix(m.prefix)) return false;
    m.process = static_cast<long>(process);
    out = std::move(m);
    return true;
}

bool ParseMarkerName(std::string_view name, std::string& prefix)
{
    if (!PlainName(name) || name.size() <= MarkerTail.size() ||
        name.substr(name.size() - MarkerTail.size()) != MarkerTail)
        return false;
    const std::string_view stem = name.substr(0, name.size() - MarkerTail.size());
    if (stem.substr(0, InodeTag.size()) == InodeTag) {
        // ".orvik-inode-<device>-<inode>"
        const std::string_view numbers = stem.substr(InodeTag.size());
        const std::size_t dash = numbers.find('-');
        std::uint64_t device = 0, inode = 0;
        if (dash == std::string_view::npos || !ParseNumber(numbers.substr(0, dash), device) ||
            !ParseNumber(numbers.substr(dash + 1), inode))
            return false;
        prefix.clear();
        return true;
    }
    std::string candidate(stem);
    candidate += '-';
    if (!SavePrefix(candidate)) return false;
    prefix = std::move(candidate);
    return true;
}

fs::path MarkerIn(const fs::path& folder, const std::string& prefix)
{
    // ".<name>.orvik-<hash>.lock": the prefix without its last '-'.
    return folder / (prefix.substr(0, prefix.size() - 1) + std::string(MarkerTail));
}

fs::path InodeMarker(std::uint64_t device, std::uint64_t inode)
{
    const fs::path records = RecordFolder();
    if (records.empty()) return {};
    return records / (std::string(InodeTag) + std::to_string(device) + "-" + std::to_string(inode) +
                      std::string(MarkerTail));
}

std::vector<fs::path> MarkersFor(const fs::path& folder, const std::string& prefix, const struct stat& file)
{
    std::vector<fs::path> markers{MarkerIn(folder, prefix)};
    if (file.st_nlink > 1) {
        if (fs::path inode = InodeMarker(static_cast<std::uint64_t>(file.st_dev), static_cast<std::uint64_t>(file.st_ino));
            !inode.empty())
            markers.push_back(std::move(inode));
    }
    return markers;
}

std::string RecordPrefix(std::uint64_t device, std::uint64_t inode)
{
    return std::string(Tag) + "inode-" + std::to_string(device) + "-" + std::to_string(inode) + "-";
}

long RecordProcess(std::string_view name, std::string& recordPrefix)
{
    // ".orvik-inode-<device>-<inode>-<process>-<random>", read from the end,
    // each number written as a save writes it (no leading zeros).
    const std::string_view whole = name;
    if (!PlainName(name) || name.size() < RandomLength + 2 || name[name.size() - RandomLength - 1] != '-') return 0;
    name.remove_suffix(RandomLength + 1);
    std::uint64_t numbers[3] = {};
    for (int i = 2; i >= 0; --i) {
        std::size_t digits = 0;
        while (digits < name.size() && name[name.size() - 1 - digits] >= '0' && name[name.size() - 1 - digits] <= '9')
            ++digits;
        if (!ParseNumber(name.substr(name.size() - digits), numbers[i])) return 0;
        name.remove_suffix(digits);
        if (i > 0) {
            if (name.empty() || name.back() != '-') return 0;
            name.remove_suffix(1);
        }
    }
    if (name != std::string(Tag) + "inode-" || numbers[2] == 0 || numbers[2] > 999'999'999) return 0;
    std::string prefix = RecordPrefix(numbers[0], numbers[1]);
    if (whole.substr(0, whole.size() - RandomLength) != prefix + std::to_string(numbers[2]) + "-") return 0;
    recordPrefix = std::move(prefix);
    return static_cast<long>(numbers[2]);
}

ssize_t ReadAt(int fd, char* into, std::size_t size, off_t at)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, into + done, size - done, at + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

bool CopyOver(int from, int to, ContentHash* hash, bool stages)
{
    std::vector<char> buffer(std::size_t(1) << 20);
    off_t at = 0;
    for (ssize_t n; (n = ReadAt(from, buffer.data(), buffer.size(), at)) != 0; at += n) {
        if (n < 0) return false;
        if (hash) hash->Add(buffer.data(), static_cast<std::size_t>(n));
        for (ssize_t done = 0; done < n;) {
            ssize_t w = ::pwrite(to, buffer.data() + done, static_cast<std::size_t>(n - done), at + done);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) {
                if (w == 0) errno = ENOSPC;
                return false;
            }
            done += w;
        }
        if (stages && at == 0) Reach(AtomicWriteStage::Overwriting);
    }
    if (stages) Reach(AtomicWriteStage::Overwritten);
    if (::ftruncate(to, at) != 0 || ::fsync(to) != 0) return false;
    if (stages) Reach(AtomicWriteStage::Truncated);
    return true;
}

bool HashOf(int fd, std::uint64_t& size, std::uint64_t& hash)
{
    std::vector<char> buffer(std::size_t(1) << 20);
    ContentHash h;
    off_t at = 0;
    for (ssize_t n; (n = ReadAt(fd, buffer.data(), buffer.size(), at)) != 0; at += n) {
        if (n < 0) return false;
        h.Add(buffer.data(), static_cast<std::size_t>(n));
    }
    size = static_cast<std::uint64_t>(at);
    hash = h.Value();
    return true;
}

void SyncFolder(const fs::path& folder)
{
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    // Some file systems cannot sync a folder; what was done stands all the same.
    ::fsync(fd);
    ::close(fd);
}

fs::path FollowLinks(fs::path path)
{
    constexpr int MaxLinkHops = 40;
    for (int hop = 0; hop < MaxLinkHops; ++hop) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        std::string link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
        if (n < 0 || static_cast<std::size_t>(n) >= link.size()) return path;
        link.resize(static_cast<std::size_t>(n));
        fs::path next(link);
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    return path;
}

fs::path FolderOf(const fs::path& path)
{
    fs::path folder = path.parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

int OpenUnique(const fs::path& folder, const std::string& stem, fs::path& made)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        made = folder / (stem + RandomName());
        int fd = ::open(made.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

bool WriteAll(int fd, std::string_view bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool OursAndRegular(const struct stat& st)
{
    return S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
}

bool MayBeOurs(std::string_view name)
{
    return !name.empty() && name[0] == '.' && name.find(Tag) != std::string_view::npos;
}

bool ReadSmall(int fd, std::size_t largest, std::string& out)
{
    out.assign(largest + 1, '\0');
    const ssize_t got = ReadAt(fd, out.data(), out.size(), 0);
    if (got < 0 || static_cast<std::size_t>(got) > largest) return false;
    out.resize(static_cast<std::size_t>(got));
    return true;
}

fs::path PutRecord(const fs::path& folder, const std::string& prefix, const struct stat* file, const std::string& random)
{
    const fs::path records = RecordFolder();
    if (records.empty()) return {};
    FileRecord r;
    r.prefix = prefix;
    r.maker = ThisMaker();
    fs::path made;
    int fd = -1;
    if (file) {
        r.folder = FullFolder(folder);
        r.device = static_cast<std::uint64_t>(file->st_dev);
        r.inode = static_cast<std::uint64_t>(file->st_ino);
        fd = OpenUnique(records, RecordPrefix(r.device, r.inode) + std::to_string(ThisProcess()) + "-", made);
    } else {
        // A trail costs no look up the folder's links: it is removed by
        // the save that made it, or leads a start to its temporary.
        r.folder = AbsoluteFolder(folder);
        made = records / (std::string(Tag) + "trail-" + std::to_string(ThisProcess()) + "-" + random);
        fd = ::open(made.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    }
    if (fd < 0) return {};
    const bool written = WriteAll(fd, FormatRecord(r)) && (!file || ::fsync(fd) == 0);
    ::close(fd);
    if (!written) {
        ::unlink(made.c_str());
        return {};
    }
    if (file) SyncFolder(records);
    return made;
}

bool ParseTrail(std::string_view name, long& process, std::string& random)
{
    const std::string start = std::string(Tag) + "trail-";
    if (!PlainName(name) || name.size() < start.size() + RandomLength + 2 || name.substr(0, start.size()) != start ||
        name[name.size() - RandomLength - 1] != '-')
        return false;
    const std::string_view digits = name.substr(start.size(), name.size() - RandomLength - 1 - start.size());
    std::uint64_t number = 0;
    if (digits.size() > 9 || !ParseNumber(digits, number) || number == 0) return false;
    const std::string_view tail = name.substr(name.size() - RandomLength);
    for (char c : tail)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    process = static_cast<long>(number);
    random.assign(tail);
    return true;
}

bool RenameNoReplace(const fs::path& from, const fs::path& to)
{
    if (const int refused = RenameRefusal.load())
        errno = refused;
    else if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    return RenameFlagsRefused(errno) && ::rename(from.c_str(), to.c_str()) == 0;
}

bool PutJournal(const fs::path& path, const Journal& journal, bool replace, bool stages)
{
    const fs::path folder = FolderOf(path);
    Leftover l;
    if (!ParseLeftover(path.filename().native(), l) || l.kind != LeftoverKind::Journal) {
        errno = EINVAL;
        return false;
    }
    // Until the rename it is only a leftover of a save that never began.
    const std::string stem = path.filename().native().substr(0, l.prefixLength) + std::to_string(l.process) + "-" +
                             (l.run.empty() ? std::string() : l.run + "-");
    fs::path staged;
    const int fd = OpenUnique(folder, stem, staged);
    if (fd < 0) return false;
    if (stages) Reach(AtomicWriteStage::JournalStarted);
    bool written = WriteAll(fd, FormatJournal(journal));
    if (written && ::fsync(fd) != 0) written = false;
    int error = errno;
    ::close(fd);
    if (written) {
        if (replace) {
            written = ::rename(staged.c_str(), path.c_str()) == 0;
        } else {
            // Never over another journal; where the file system cannot say
            // so, the name (process and random part) is ours alone anyway.
            written = RenameNoReplace(staged, path);
        }
        error = errno;
    }
    if (!written) {
        ::unlink(staged.c_str());
        errno = error;
        return false;
    }
    SyncFolder(folder);
    return true;
}

void MarkSuperseded(const fs::path& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return;
    std::string bytes;
    const bool read = ReadSmall(fd, LargestJournal, bytes);
    ::close(fd);
    Journal j;
    if (!read || !ParseJournal(bytes, j) || j.superseded) return;
    j.superseded = true;
    // Where it cannot be marked, it is judged again at the next open.
    PutJournal(path, j, true);
}

bool WaitUntil(const fs::path& file, const std::function<bool()>& done)
{
    if (done()) return true;
    // Another program may hold on for as long as it likes: the wait has a
    // deadline, and the user sees that it waits. Only the waiting counts:
    // what the action does between its waits leaves the next one whole.
    using Duration = std::chrono::steady_clock::duration;
    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + ActionWaitLeft.value_or(std::chrono::milliseconds(LockWaitMilliseconds.load()));
    if (deadline <= start) return false;
    const AtomicWriteWaitHook hook = WaitHook.load();
    if (hook) hook(true, file);
    bool reached = false;
    std::chrono::milliseconds pause(2);
    for (;;) {
        if ((reached = done())) break;
        const auto left = deadline - std::chrono::steady_clock::now();
        if (left <= Duration::zero()) break;
        std::this_thread::sleep_for(std::min<Duration>(pause, left));
        pause = std::min(pause * 2, std::chrono::milliseconds(50));
    }
    if (hook) hook(false, file);
    if (ActionWaitLeft) ActionWaitLeft = std::max(deadline - std::chrono::steady_clock::now(), Duration::zero());
    return reached;
}

LockTaken TakeLock(int fd, int operation, bool wait, const fs::path& file)
{
    auto attempt = [&]() -> std::optional<LockTaken> {
        int refused = FlockRefusal.load();
        if (!refused) {
            if (::flock(fd, operation | LOCK_NB) == 0) return LockTaken::Taken;
            refused = errno;
        }
        if (refused == EINTR || refused == EWOULDBLOCK) return std::nullopt;
        // ENOLCK and the like: the file system keeps no locks.
        return LockTaken::NoLocks;
    };
    std::optional<LockTaken> result = attempt();
    if (!result && wait) WaitUntil(file, [&] { return (result = attempt()).has_value(); });
    return result.value_or(LockTaken::Busy);
}

namespace {

// A file of the system whole; false when it cannot be read or is empty.
bool ReadSystemFile(const char* path, std::string& out)
{
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    out.clear();
    char buffer[8192];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        out.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return !out.empty();
}

// The first line of a small file of the system; empty when there is none.
std::string FirstLine(const char* path)
{
    std::string text;
    if (!ReadSystemFile(path, text)) return {};
    return text.substr(0, text.find('\n'));
}

// What /proc/<pid>/stat says of process: its state, and when it began in
// clock ticks after the boot (the 22nd field). The name may hold anything:
// the state follows its last ')'.
struct ProcessSays {
    char state = 0;
    std::optional<std::uint64_t> started;
};
std::optional<ProcessSays> AskProcess(long process)
{
    std::string stat;
    if (!ReadSystemFile(("/proc/" + std::to_string(process) + "/stat").c_str(), stat)) return std::nullopt;
    const std::size_t end = stat.rfind(')');
    if (end == std::string::npos || end + 2 >= stat.size() || stat[end + 1] != ' ') return std::nullopt;
    ProcessSays says{stat[end + 2], std::nullopt};
    const char* p = stat.c_str() + end + 1;
    for (int field = 0; field < 19 && *p; ++field) {
        while (*p == ' ') ++p;
        while (*p && *p != ' ') ++p;
    }
    char* after = nullptr;
    const unsigned long long ticks = std::strtoull(p, &after, 10);
    if (after != p) says.started = static_cast<std::uint64_t>(ticks);
    return says;
}

std::optional<std::uint64_t> ProcessStart(long process)
{
    const std::optional<ProcessSays> says = AskProcess(process);
    return says ? says->started : std::nullopt;
}

// True when no process of that number runs (ours never counts as gone; one
// killed and not yet reaped by its parent, which runs no more and holds no
// lock, does).
bool ProcessGone(long process)
{
    if (process <= 0 || process == static_cast<long>(::getpid())) return false;
    if (::kill(static_cast<pid_t>(process), 0) != 0) return errno == ESRCH;
    const std::optional<ProcessSays> says = AskProcess(process);
    return says && (says->state == 'Z' || says->state == 'X');
}

// When this machine started, in seconds since the epoch ("btime" of
// /proc/stat); nothing when that cannot be told.
std::optional<long long> BootTime()
{
    // Read once: the line lies after the counts of every interrupt, which
    // run to many kilobytes on a large machine.
    static const std::optional<long long> boot = []() -> std::optional<long long> {
        std::string system;
        const std::size_t at = ReadSystemFile("/proc/stat", system) ? system.find("\nbtime ") : std::string::npos;
        if (at == std::string::npos) return std::nullopt;
        return std::strtoll(system.c_str() + at + 7, nullptr, 10);
    }();
    return boot;
}

// True when process began after when (so cannot have made a file made
// then); false when that cannot be told.
bool ProcessStartedAfter(long process, std::time_t when)
{
    const std::optional<std::uint64_t> ticks = ProcessStart(process);
    const std::optional<long long> boot = BootTime();
    const long perSecond = ::sysconf(_SC_CLK_TCK);
    if (!ticks || !boot || perSecond <= 0) return false;
    const long long started = *boot + static_cast<long long>(*ticks / static_cast<unsigned long long>(perSecond));
    // A second's slack for the rounding of both.
    return started > static_cast<long long>(when) + 1;
}

// What a test made this process claim (empty: what the system says).
std::mutex ClaimedLock;
std::string ClaimedMachine, ClaimedBoot, ClaimedPids;
std::atomic<long> ClaimedProcess{0};

} // namespace

Maker ThisMaker()
{
    // Asked at every look: read once for each process (a child forked since
    // began at another time).
    static std::mutex known;
    static long knownFor = 0;
    static Maker system;
    Maker m;
    {
        std::lock_guard<std::mutex> hold(known);
        const long self = static_cast<long>(::getpid());
        if (knownFor != self) {
            Maker found;
            std::string id = FirstLine("/etc/machine-id");
            if (id.empty()) id = FirstLine("/var/lib/dbus/machine-id");
            // Machines cloned from one image may share the id; containers
            // often have none: the host name tells those apart.
            char host[256] = {};
            if (::gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
            found.machine = id + "/" + host;
            found.boot = FirstLine("/proc/sys/kernel/random/boot_id");
            struct stat st {};
            if (::stat("/proc/self/ns/pid", &st) == 0) found.pids = std::to_string(st.st_ino);
            found.started = ProcessStart(self).value_or(0);
            system = found;
            knownFor = self;
        }
        m = system;
    }
    std::lock_guard<std::mutex> hold(ClaimedLock);
    if (!ClaimedMachine.empty()) m.machine = ClaimedMachine;
    if (!ClaimedBoot.empty()) m.boot = ClaimedBoot;
    if (!ClaimedPids.empty()) m.pids = ClaimedPids;
    return m;
}

long ThisProcess()
{
    const long claimed = ClaimedProcess.load();
    return claimed > 0 ? claimed : static_cast<long>(::getpid());
}

std::string RunOf(const Maker& maker)
{
    // A boot's id is drawn afresh at every start of any machine: with the
    // pid namespace, it is this run of this machine's alone.
    const std::uint64_t h = PathHash(maker.boot + "\n" + maker.pids);
    return Hex(h).substr(HashDigits - RunDigits);
}

std::string OwnerPart()
{
    return std::to_string(ThisProcess()) + "-" + RunOf(ThisMaker()) + "-";
}

SaveInTheWay::Who WhoMade(long process, const Maker& maker, std::time_t made)
{
    // What this very process made (under the number its saves give).
    if (process == ThisProcess() && maker.Known() && maker == ThisMaker()) return SaveInTheWay::LiveHere;
    if (maker.Known()) {
        const Maker here = ThisMaker();
        // A boot's id is drawn afresh at every start of any machine: the same
        // one is this very run of this machine, whatever its name is now.
        if (maker.boot != here.boot) {
            // This machine has started again since: nothing of that boot
            // runs. What was written after it started is another's that
            // claims its ids (a machine cloned from the same image).
            const std::optional<long long> boot = BootTime();
            if (maker.machine == here.machine && boot && static_cast<long long>(made) < *boot)
                return SaveInTheWay::Dead;
            return SaveInTheWay::Elsewhere;
        }
        // Process numbers of another namespace mean nothing here (and one
        // that is its parent's cannot be told from the inside).
        if (maker.pids != here.pids) return SaveInTheWay::Elsewhere;
    }
    if (ProcessGone(process)) return SaveInTheWay::Dead;
    // Numbers come round again: a process that began at another time than
    // the maker, or after what was made, only has the number.
    if (maker.Known() && maker.started != 0) {
        const std::optional<std::uint64_t> started = ProcessStart(process);
        return started && *started != maker.started ? SaveInTheWay::Dead : SaveInTheWay::LiveHere;
    }
    if (process == static_cast<long>(::getpid())) return SaveInTheWay::LiveHere;
    return ProcessStartedAfter(process, made) ? SaveInTheWay::Dead : SaveInTheWay::LiveHere;
}

void Reach(AtomicWriteStage stage)
{
    if (AtomicWriteStageHook hook = StageHook.load()) hook(stage);
}

} // namespace savejournal

void SetAtomicWriteStageHook(AtomicWriteStageHook hook)
{
    savejournal::StageHook.store(hook);
}

void SetAtomicWriteFlockRefusal(int error)
{
    savejournal::FlockRefusal.store(error);
}

void SetAtomicWriteRenameRefusal(int error)
{
    savejournal::RenameRefusal.store(error);
}

void SetAtomicWriteMaker(const std::string& machine, const std::string& boot, const std::string& pids, long process)
{
    std::lock_guard<std::mutex> hold(savejournal::ClaimedLock);
    savejournal::ClaimedMachine = machine;
    savejournal::ClaimedBoot = boot;
    savejournal::ClaimedPids = pids;
    savejournal::ClaimedProcess.store(process > 0 ? process : 0);
}

AtomicWriteWaitScope::AtomicWriteWaitScope() : outermost_(!savejournal::ActionWaitLeft)
{
    if (outermost_) savejournal::ActionWaitLeft = std::chrono::milliseconds(savejournal::LockWaitMilliseconds.load());
}

AtomicWriteWaitScope::~AtomicWriteWaitScope()
{
    if (outermost_) savejournal::ActionWaitLeft.reset();
}

void SetAtomicWriteWaitHook(AtomicWriteWaitHook hook)
{
    savejournal::WaitHook.store(hook);
}

void SetAtomicWriteLockWait(std::chrono::milliseconds wait)
{
    savejournal::LockWaitMilliseconds.store(wait.count() < 0 ? 0 : static_cast<long long>(wait.count()));
}

std::chrono::milliseconds AtomicWriteLockWait()
{
    return std::chrono::milliseconds(savejournal::LockWaitMilliseconds.load());
}

SaveLeftoverKind SaveLeftoverKindOf(const std::filesystem::path& path)
{
    std::string prefix;
    if (savejournal::ParseMarkerName(path.filename().native(), prefix)) return SaveLeftoverKind::Marker;
    savejournal::Leftover l;
    if (!savejournal::ParseLeftover(path.filename().native(), l)) return SaveLeftoverKind::None;
    switch (l.kind) {
    case savejournal::LeftoverKind::Temporary:
        return SaveLeftoverKind::NewContent;
    case savejournal::LeftoverKind::Backup:
        return SaveLeftoverKind::OldContent;
    case savejournal::LeftoverKind::Journal:
        return SaveLeftoverKind::Journal;
    }
    return SaveLeftoverKind::None;
}
