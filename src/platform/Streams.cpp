/*
 * Implements the streams declared in Streams.h. TMemoryStream keeps its bytes in a vector, with a
 * position that Seek may place past the end; a later Write fills the gap with zero bytes.
 * TFileStream wraps a POSIX descriptor: OpenRead accepts only regular files, and Create empties or
 * creates the file. Both of its Read and Write loops retry after EINTR and keep going through
 * partial transfers. FWriteError keeps the errno of the last failed write, sync or close, for
 * messages. FlushAndClose and Close release the descriptor at most once, and the destructor closes
 * one still open.
 */
#include "Streams.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "Exceptions.h"

namespace kalligon {

namespace {

std::string SystemReason(int error) {
    return std::strerror(error);
}

}  // namespace

// A directory gets the system's own EISDIR text instead of the "Not a regular file" wording.
std::string NotARegularFile(unsigned mode) {
    const char* kind = S_ISDIR(mode)    ? nullptr
                       : S_ISFIFO(mode) ? "a FIFO"
                       : S_ISSOCK(mode) ? "a socket"
                       : S_ISCHR(mode)  ? "a character device"
                       : S_ISBLK(mode)  ? "a block device"
                                        : "an unknown kind of file";
    if (kind == nullptr) {
        return std::strerror(EISDIR);
    }
    return std::string("Not a regular file (") + kind + ")";
}

void TStream::ReadBuffer(void* buffer, std::size_t count) {
    // A zero count never calls Read; a short read of any length raises EReadError.
    if (count != 0 && Read(buffer, count) != count) {
        throw EReadError();
    }
}

void TStream::WriteBuffer(const void* buffer, std::size_t count) {
    if (count != 0 && Write(buffer, count) != count) {
        throw EWriteError();
    }
}

// ---------------------------------------------------------------------------------------------

std::size_t TMemoryStream::Read(void* buffer, std::size_t count) {
    // After a Seek past the end the position lies beyond the data, and a read there gets 0 bytes.
    if (FPosition >= FData.size()) {
        return 0;
    }
    const auto n =
        static_cast<std::size_t>(std::min<std::uint64_t>(count, FData.size() - FPosition));
    std::memcpy(buffer, FData.data() + FPosition, n);
    FPosition += n;
    return n;
}

std::size_t TMemoryStream::Write(const void* buffer, std::size_t count) {
    if (count == 0) {
        return 0;
    }
    // Writing past the end grows the vector, and resize fills any gap between the old size and the
    // position with zeros.
    const std::uint64_t end = FPosition + count;
    if (end > FData.size()) {
        FData.resize(static_cast<std::size_t>(end));
    }
    std::memcpy(FData.data() + FPosition, buffer, count);
    FPosition = end;
    return count;
}

std::uint64_t TMemoryStream::Seek(std::int64_t offset, TSeekOrigin origin) {
    std::int64_t base = 0;
    if (origin == TSeekOrigin::Current) {
        base = static_cast<std::int64_t>(FPosition);
    } else if (origin == TSeekOrigin::End) {
        base = static_cast<std::int64_t>(FData.size());
    }
    const std::int64_t target = base + offset;
    // Only a negative target is refused; a target past the end is accepted.
    if (target < 0) {
        throw EReadError();
    }
    FPosition = static_cast<std::uint64_t>(target);
    return FPosition;
}

void TMemoryStream::SetSize(std::uint64_t size) {
    FData.resize(static_cast<std::size_t>(size));
    FPosition = std::min(FPosition, size);
}

void TMemoryStream::Clear() {
    FData.clear();
    // Releases the capacity as well as the bytes.
    FData.shrink_to_fit();
    FPosition = 0;
}

void TMemoryStream::LoadFromFile(const std::string& fileName) {
    TFileStream file(fileName, TFileMode::OpenRead);
    LoadFromStream(file);
}

void TMemoryStream::LoadFromStream(TStream& stream) {
    // Reads from the first byte whatever the current position; because FData is assigned only
    // after the full read, a short read raises EReadError and leaves the old content in place.
    stream.SetPosition(0);
    const std::uint64_t size = stream.Size();
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    stream.ReadBuffer(bytes.data(), bytes.size());
    FData = std::move(bytes);
    FPosition = 0;
}

void TMemoryStream::SaveToStream(TStream& stream) const {
    stream.WriteBuffer(FData.data(), FData.size());
}

// ---------------------------------------------------------------------------------------------

TFileStream::TFileStream(const std::string& fileName, TFileMode mode) : FFileName(fileName) {
    if (mode == TFileMode::OpenRead) {
        // O_NONBLOCK: opening a FIFO without a writer, or some devices, would wait forever
        // before the type can be looked at. Only regular files are read.
        FHandle = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (FHandle < 0) {
            throw EFOpenError(fileName, SystemReason(errno));
        }
        struct stat info {};
        std::string refusal;
        if (::fstat(FHandle, &info) != 0) {
            refusal = SystemReason(errno);
        } else if (!S_ISREG(info.st_mode)) {
            refusal = NotARegularFile(info.st_mode);
        } else {
            // Once the file is known to be regular, O_NONBLOCK is cleared so that later reads wait
            // normally.
            const int flags = ::fcntl(FHandle, F_GETFL);
            if (flags < 0 || ::fcntl(FHandle, F_SETFL, flags & ~O_NONBLOCK) != 0) {
                refusal = SystemReason(errno);
            }
        }
        // The descriptor is closed before throwing, because the destructor of an object whose
        // constructor threw never runs.
        if (!refusal.empty()) {
            ::close(FHandle);
            FHandle = -1;
            throw EFOpenError(fileName, refusal);
        }
        // Others may read the file meanwhile but not write it (advisory on this system).
        ::flock(FHandle, LOCK_SH | LOCK_NB);
    } else {
        // Opened for reading and writing; O_TRUNC empties an existing file, and a new one gets
        // 0666 less the umask.
        FHandle = ::open(fileName.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (FHandle < 0) {
            throw EFCreateError(fileName, SystemReason(errno));
        }
    }
}

// The stream owns the descriptor from here on: the destructor, FlushAndClose or Close closes it.
TFileStream::TFileStream(int descriptor, std::string fileName)
    : FHandle(descriptor), FFileName(std::move(fileName)) {}

TFileStream::~TFileStream() {
    if (FHandle >= 0) {
        ::close(FHandle);
    }
}

std::size_t TFileStream::Read(void* buffer, std::size_t count) {
    auto* out = static_cast<std::uint8_t*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        // A return of 0 (end of file) or an error ends the loop, and the bytes read so far are
        // returned.
        const ssize_t n = ::read(FHandle, out + done, count - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    return done;
}

std::size_t TFileStream::Write(const void* buffer, std::size_t count) {
    const auto* in = static_cast<const std::uint8_t*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::write(FHandle, in + done, count - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            // A write that takes nothing although bytes remain is recorded as ENOSPC, so messages
            // still have a reason.
            FWriteError = n < 0 ? errno : ENOSPC;  // nothing taken: no room left
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    return done;
}

std::uint64_t TFileStream::Seek(std::int64_t offset, TSeekOrigin origin) {
    const int whence = origin == TSeekOrigin::Beginning ? SEEK_SET
                       : origin == TSeekOrigin::Current ? SEEK_CUR
                                                        : SEEK_END;
    // lseek fails on a pipe or FIFO, so Seek, Position and SetPosition raise EReadError there.
    const off_t result = ::lseek(FHandle, static_cast<off_t>(offset), whence);
    if (result < 0) {
        throw EReadError();
    }
    return static_cast<std::uint64_t>(result);
}

std::uint64_t TFileStream::Size() {
    struct stat info {};
    if (::fstat(FHandle, &info) != 0) {
        throw EReadError();
    }
    return static_cast<std::uint64_t>(info.st_size);
}

void TFileStream::FlushAndClose() {
    if (FHandle < 0) {
        return;
    }
    // The descriptor is closed even after a failed sync, so it never leaks; close's errno is kept
    // only when the sync succeeded, so the first error is the one reported.
    const bool synced = ::fsync(FHandle) == 0;
    if (!synced) {
        FWriteError = errno;
    }
    const bool closed = ::close(FHandle) == 0;
    if (!closed && synced) {
        FWriteError = errno;
    }
    // Cleared before throwing, so the destructor does not close the descriptor a second time.
    FHandle = -1;
    if (!synced || !closed) {
        throw EWriteError();
    }
}

void TFileStream::Close() {
    if (FHandle < 0) {
        return;
    }
    // No fsync here, so only the close's own error is recorded.
    const bool closed = ::close(FHandle) == 0;
    if (!closed) {
        FWriteError = errno;
    }
    FHandle = -1;
    if (!closed) {
        throw EWriteError();
    }
}

}  // namespace kalligon
