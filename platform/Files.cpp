/*
 * Wraps C stdio in BinaryFile, which keeps a sticky failure flag and the errno of the first
 * reported failure through fail(). Any call on a closed handle fails with EBADF or returns -1.
 * AtomicFile gathers small writes in a buffer of up to BufferSize bytes and passes them on to an
 * AtomicWrite, whose Commit replaces the target. The done_ flag marks both commit and discard, so
 * only the first of them acts, and the destructor discards anything left uncommitted. The free
 * functions wrap these classes and map read results onto ReadOutcome.
 */
#include "platform/Files.h"

#include "base/AtomicWrite.h"
#include "base/WholeFileRead.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <limits>
#include <new>
#include <utility>

namespace platform {

BinaryFile::~BinaryFile()
{
    close();
}

// The source is left holding no file, so its destructor does not close the handle that was moved
// out of it.
BinaryFile::BinaryFile(BinaryFile&& other) noexcept
    : file_(std::exchange(other.file_, nullptr)), mode_(other.mode_), failed_(other.failed_), error_(other.error_),
      path_(std::move(other.path_))
{
}

BinaryFile& BinaryFile::operator=(BinaryFile&& other) noexcept
{
    if (this != &other) {
        // Whatever this object held is closed before it takes the other's handle; the self-check
        // keeps a self-move from closing its own file.
        close();
        file_ = std::exchange(other.file_, nullptr);
        mode_ = other.mode_;
        failed_ = other.failed_;
        error_ = other.error_;
        path_ = std::move(other.path_);
    }
    return *this;
}

bool BinaryFile::fail(int err)
{
    failed_ = true;
    // A failure that set no errno, such as a short read at end of file, is recorded as EIO so that
    // error() is never 0 after a failure.
    error_ = err ? err : EIO;
    return false;
}

bool BinaryFile::open(const QString& path, Mode mode)
{
    close();
    // Reopening clears any failure remembered from the previous file.
    failed_ = false;
    error_ = 0;
    path_ = path;
    mode_ = mode;
    const char* how = mode == Mode::Read ? "rb" : mode == Mode::Write ? "wb" : "r+b";
    errno = 0;
    file_ = std::fopen(QFile::encodeName(path).constData(), how);
    if (!file_) {
        // When fopen fails without setting errno, ENOENT is reported.
        error_ = errno ? errno : ENOENT;
        return false;
    }
    return true;
}

bool BinaryFile::close()
{
    if (!file_) {
        // After a close, this returns the remembered failure again.
        return !failed_;
    }
    errno = 0;
    if (std::fflush(file_) != 0) {
        fail(errno);
    }
    // fclose runs even when the flush failed, so the handle is always released.
    if (std::fclose(file_) != 0) {
        fail(errno);
    }
    file_ = nullptr;
    return !failed_;
}

bool BinaryFile::read(void* buffer, std::size_t n)
{
    if (!file_) {
        return fail(EBADF);
    }
    if (n == 0) {
        return true;
    }
    errno = 0;
    std::size_t got = std::fread(buffer, 1, n, file_);
    // A short count without ferror means end of file, and it fails with EIO.
    if (got != n) {
        return fail(std::ferror(file_) ? errno : 0);
    }
    return true;
}

std::size_t BinaryFile::readSome(void* buffer, std::size_t n)
{
    if (!file_) {
        fail(EBADF);
        return 0;
    }
    errno = 0;
    std::size_t got = std::fread(buffer, 1, n, file_);
    // A short count without ferror is end of file and is not a failure here.
    if (got < n && std::ferror(file_)) {
        fail(errno);
    }
    return got;
}

bool BinaryFile::readAll(std::string& out)
{
    out.clear();
    char buffer[65536];
    while (file_) {
        std::size_t got = readSome(buffer, sizeof buffer);
        out.append(buffer, got);
        // E.g. 100000 bytes left: the first read gets 65536, the second 34464, which is short, so
        // the loop stops.
        if (got < sizeof buffer) {
            break;
        }
    }
    return ok();
}

bool BinaryFile::write(const void* data, std::size_t n)
{
    // A handle opened for reading refuses writes before fwrite is called.
    if (!file_ || mode_ == Mode::Read) {
        return fail(EBADF);
    }
    if (n == 0) {
        return true;
    }
    errno = 0;
    if (std::fwrite(data, 1, n, file_) != n) {
        return fail(errno);
    }
    return true;
}

bool BinaryFile::seek(std::int64_t position)
{
    if (!file_) {
        return fail(EBADF);
    }
    if (position < 0) {
        return fail(EINVAL);
    }
    // Only read-only handles are checked against the size; write modes may seek past the end.
    if (mode_ == Mode::Read) {
        std::int64_t n = size();
        if (n < 0 || position > n) {
            return fail(EINVAL);
        }
    }
    errno = 0;
    if (fseeko(file_, static_cast<off_t>(position), SEEK_SET) != 0) {
        return fail(errno);
    }
    return true;
}

std::int64_t BinaryFile::position()
{
    if (!file_) {
        return -1;
    }
    return static_cast<std::int64_t>(ftello(file_));
}

std::int64_t BinaryFile::size()
{
    if (!file_) {
        return -1;
    }
    // Flushing first makes the stat size include bytes still held in stdio's buffer.
    std::fflush(file_);
    struct stat st {};
    if (fstat(fileno(file_), &st) != 0) {
        return -1;
    }
    return static_cast<std::int64_t>(st.st_size);
}

bool BinaryFile::atEnd()
{
    std::int64_t p = position();
    // An unknown position or size counts as the end.
    return p < 0 || p >= size();
}

bool BinaryFile::flush()
{
    if (!file_) {
        return fail(EBADF);
    }
    errno = 0;
    if (std::fflush(file_) != 0) {
        return fail(errno);
    }
    return true;
}

bool BinaryFile::sync()
{
    // flush fails on a closed handle, so fileno is never called on a null FILE.
    if (!flush()) {
        return false;
    }
    errno = 0;
    if (fsync(fileno(file_)) != 0) {
        return fail(errno);
    }
    return true;
}

AtomicFile::AtomicFile(const QString& target)
    : target_(target), write_(std::make_unique<AtomicWrite>(std::filesystem::path(QFile::encodeName(target).toStdString())))
{
    if (write_->IsOpen()) {
        // tempPath_ stays empty when the AtomicWrite did not open.
        tempPath_ = QFile::decodeName(QByteArray::fromStdString(write_->TemporaryPath().native()));
    }
}

AtomicFile::~AtomicFile()
{
    discard();
}

bool AtomicFile::isOpen() const
{
    return !done_ && write_->IsOpen();
}

bool AtomicFile::write(std::string_view bytes)
{
    if (done_) {
        return false;
    }
    // With BufferSize at 1 MiB, 900 KiB held plus a 200 KiB piece overflows, so the held bytes go
    // out first, then the piece is buffered; order is kept.
    if (buffer_.size() + bytes.size() > BufferSize && !flush()) {
        return false;
    }
    // A piece as large as the buffer goes on its own, without a copy.
    if (bytes.size() >= BufferSize) {
        return write_->Write(bytes);
    }
    if (buffer_.capacity() < BufferSize) {
        buffer_.reserve(BufferSize);
    }
    buffer_.append(bytes);
    // A buffered append reports the AtomicWrite's current state, so an earlier failed write still
    // shows.
    return write_->IsOpen() && write_->Status() == AtomicWriteResult::Ok;
}

bool AtomicFile::flush()
{
    if (buffer_.empty()) {
        return write_->IsOpen() && write_->Status() == AtomicWriteResult::Ok;
    }
    const bool written = write_->Write(buffer_);
    buffer_.clear();
    return written;
}

bool AtomicFile::writeProtected() const
{
    return write_->Status() == AtomicWriteResult::WriteProtected;
}

bool AtomicFile::busy() const
{
    return write_->Status() == AtomicWriteResult::Busy;
}

bool AtomicFile::commit()
{
    // A second commit, a commit after discard, or a commit of a write that never opened all
    // discard and fail.
    if (done_ || !write_->IsOpen()) {
        discard();
        return false;
    }
    // A failed write of what was held fails the commit below.
    flush();
    // done_ is set before Commit, so the destructor's discard does nothing afterwards, whatever
    // Commit returned.
    done_ = true;
    return write_->Commit() == AtomicWriteResult::Ok;
}

void AtomicFile::discard()
{
    if (done_) {
        return;
    }
    done_ = true;
    // Swapping with an empty string releases the buffer's memory, not just its contents.
    std::string().swap(buffer_);
    write_->Discard();
}

bool saveFileAtomically(const QString& path, std::string_view bytes, bool* busy)
{
    // busy is cleared first, so it reads false on the early return for a file that did not open.
    if (busy) *busy = false;
    AtomicFile f(path);
    if (!f.isOpen()) {
        return false;
    }
    f.write(bytes);
    const bool saved = f.commit();
    if (busy) *busy = f.busy();
    return saved;
}

bool readWholeFile(const QString& path, std::string& out)
{
    return readRegularFile(path, std::numeric_limits<std::int64_t>::max(), out) == ReadOutcome::Ok;
}

ReadOutcome readRegularFile(const QString& path, std::int64_t maxBytes, std::string& out)
{
    const std::filesystem::path file(QFile::encodeName(path).toStdString());
    // Negative limits are clamped to 0 before the unsigned conversion, so -5 does not wrap to a
    // huge limit.
    switch (ReadWholeFile(file, static_cast<std::uint64_t>(std::max<std::int64_t>(maxBytes, 0)), out)) {
    case WholeFileRead::Ok:
        return ReadOutcome::Ok;
    case WholeFileRead::NotRegular:
        return ReadOutcome::NotRegular;
    case WholeFileRead::TooLarge:
        return ReadOutcome::TooLarge;
    case WholeFileRead::Busy:
        return ReadOutcome::Busy;
    // Missing, Unreadable and any result not listed all come out as Unreadable.
    case WholeFileRead::Missing:
    case WholeFileRead::Unreadable:
        break;
    }
    return ReadOutcome::Unreadable;
}

} // namespace platform
