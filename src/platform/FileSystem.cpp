#include "FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <random>

#include "Exceptions.h"

namespace kalligon {

bool FileExists(const std::string& fileName) {
    struct stat info {};
    return !fileName.empty() && ::stat(fileName.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool DirectoryExists(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsWritableDirectory(const std::string& path) {
    return DirectoryExists(path) && ::access(path.c_str(), W_OK | X_OK) == 0;
}

std::string ExtractFileName(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ExtractFilePath(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::vector<std::string> ListDirectory(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) {
        return names;
    }
    while (const dirent* entry = ::readdir(dir)) {
        names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    return names;
}

std::string ExecutableDir() {
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) {
        return "./";
    }
    return ExtractFilePath(std::string(buffer, static_cast<std::size_t>(n)));
}

namespace {

std::string FolderOf(const std::string& path) {
    const std::string folder = ExtractFilePath(path);
    return folder.empty() ? "." : folder;
}

bool OnProcFileSystem(const std::string& path) {
    struct statfs info {};
    return ::statfs(path.c_str(), &info) == 0 && info.f_type == PROC_SUPER_MAGIC;
}

// Where a save goes.
struct TSaveTarget {
    std::string Name;      // symbolic links followed to the file they name
    bool InPlace = false;  // written directly into the existing file, never replaced
    bool Exists = false;   // a regular file of that name exists
    struct stat Info {};   // of that file, when it exists
};

TSaveTarget ResolveTarget(const std::string& fileName) {
    TSaveTarget target;
    target.Name = fileName;
    // Follow the links one by one, as opening the name would, so that a link to a file not yet
    // there creates that file; the system's own limit on a chain of links is 40.
    for (int hop = 0; hop < 40; ++hop) {
        struct stat info {};
        if (::lstat(target.Name.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            break;
        }
        // A link in /proc (/dev/stdout leads to /proc/self/fd/1) stands for a file a process
        // holds open: a pipe, a terminal, or a file a shell sends output to. It is not a name
        // to replace, whatever it points at.
        if (OnProcFileSystem(FolderOf(target.Name))) {
            target.InPlace = true;
            return target;
        }
        std::string link(PATH_MAX, '\0');
        const ssize_t n = ::readlink(target.Name.c_str(), link.data(), link.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= link.size()) {
            break;
        }
        link.resize(static_cast<std::size_t>(n));
        target.Name = link[0] == '/' ? link : ExtractFilePath(target.Name) + link;
    }
    if (::stat(target.Name.c_str(), &target.Info) == 0) {
        target.Exists = S_ISREG(target.Info.st_mode);
        target.InPlace = !target.Exists;
    }
    return target;
}

// The descriptor of this process that `name` stands for ("/proc/self/fd/1", "/dev/fd/1"), or
// -1 when it names none.
int OwnDescriptor(const std::string& name) {
    const std::string number = ExtractFileName(name);
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos ||
        number.size() > 9) {
        return -1;
    }
    char* real = ::realpath(FolderOf(name).c_str(), nullptr);
    if (real == nullptr) {
        return -1;
    }
    const bool own = std::string(real) == "/proc/" + std::to_string(::getpid()) + "/fd";
    std::free(real);
    return own ? std::stoi(number) : -1;
}

// Opens what `target` names for writing. A descriptor of this process is shared, not opened
// anew, so that the bytes land where its next write would (after what a shell already sent to
// the file standard output goes to); anything else is opened to append, and a FIFO that no
// process reads from is refused rather than waited for.
int OpenInPlace(const std::string& fileName, const TSaveTarget& target) {
    if (const int own = OwnDescriptor(target.Name); own >= 0) {
        const int fd = ::fcntl(own, F_DUPFD_CLOEXEC, 0);
        if (fd < 0) {
            throw EFCreateError(fileName, std::strerror(errno));
        }
        return fd;
    }
    const int fd =
        ::open(target.Name.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        throw EFCreateError(
            fileName, errno == ENXIO ? "No process reads from the FIFO" : std::strerror(errno));
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const int error = errno;
        ::close(fd);
        throw EFCreateError(fileName, std::strerror(error));
    }
    return fd;
}

// Writes the bytes straight into what `target` names (a device, a FIFO, an open file of a
// process); nothing is written before `write` has produced everything.
void WriteInPlace(const std::string& fileName, const TSaveTarget& target,
                  const std::function<void(TStream&)>& write) {
    TMemoryStream bytes;
    write(bytes);
    TFileStream stream(OpenInPlace(fileName, target), fileName);
    try {
        bytes.SaveToStream(stream);
        stream.Close();
    } catch (const EWriteError&) {
        if (stream.LastWriteError() != 0) {
            throw EWriteError(fileName, std::strerror(stream.LastWriteError()));
        }
        throw;
    }
}

// The temporary files of the saves in progress, for the signal handler: each slot holds a
// complete path while its flag is set. Written only with the three signals blocked in the
// saving thread, read only by the handler.
constexpr int kPendingSlots = 4;
struct TPendingSave {
    std::atomic<bool> Set{false};
    char Path[PATH_MAX];
};
TPendingSave gPendingSaves[kPendingSlots];
std::atomic<bool> gSlotTaken[kPendingSlots];  // a slot in use by a save, its path maybe unset
constexpr int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void RemovePendingSavesAndDie(int signal) {
    // Only async-signal-safe calls: unlink, sigaction, raise.
    for (TPendingSave& pending : gPendingSaves) {
        if (pending.Set.load()) {
            ::unlink(pending.Path);
        }
    }
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    ::sigaction(signal, &standard, nullptr);
    ::raise(signal);  // delivered, with its default action, once the handler returns
}

// Blocks the three signals in this thread while it lives, so that a temporary file is never
// created or renamed without being known to the handler.
class TSignalsHeld {
public:
    TSignalsHeld() {
        sigset_t held;
        sigemptyset(&held);
        for (const int signal : kCleanupSignals) {
            sigaddset(&held, signal);
        }
        ::pthread_sigmask(SIG_BLOCK, &held, &FPrevious);
    }
    ~TSignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &FPrevious, nullptr); }
    TSignalsHeld(const TSignalsHeld&) = delete;
    TSignalsHeld& operator=(const TSignalsHeld&) = delete;

private:
    sigset_t FPrevious{};
};

// Makes `path` known to the handler; -1 when every slot is taken (the file is then left to a
// signal, as a crash would leave it). Called with the signals held.
int RegisterPendingSave(const std::string& path) {
    if (path.size() >= PATH_MAX) {
        return -1;
    }
    for (int i = 0; i < kPendingSlots; ++i) {
        TPendingSave& pending = gPendingSaves[i];
        // A slot is taken before its path is written and flagged after: the handler never
        // reads a path half written, and other threads leave a taken slot alone.
        bool expected = false;
        if (!gSlotTaken[i].compare_exchange_strong(expected, true)) {
            continue;
        }
        std::memcpy(pending.Path, path.c_str(), path.size() + 1);
        pending.Set.store(true);
        return i;
    }
    return -1;
}

void UnregisterPendingSave(int slot) {
    if (slot < 0) {
        return;
    }
    gPendingSaves[slot].Set.store(false);
    gSlotTaken[slot].store(false);
}

// The longest name the folder of `target` takes (NAME_MAX where it cannot tell).
std::size_t NameLimit(const std::string& target) {
    const long limit = ::pathconf(FolderOf(target).c_str(), _PC_NAME_MAX);
    return limit > 0 ? static_cast<std::size_t>(limit) : std::size_t{NAME_MAX};
}

// Creates a new file ".<name>.XXXXXX" beside `target` with `mode` (less the umask), as mkstemp
// would; mkstemp itself always creates mode 0600. A name too long for the folder is cut so
// that the temporary name fits. Returns the descriptor, or -1 with errno.
int CreateTemporary(const std::string& target, mode_t mode, std::string& temporary) {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    constexpr std::size_t kAdded = 8;  // the leading dot, the dot and six letters
    std::string name = ExtractFileName(target);
    const std::size_t limit = NameLimit(target);
    if (name.size() + kAdded > limit) {
        name.resize(limit > kAdded ? limit - kAdded : 0);
    }
    std::random_device seed;
    std::mt19937 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = ExtractFilePath(target) + "." + name + ".";
        for (int i = 0; i < 6; ++i) {
            temporary += kLetters[random() % (sizeof kLetters - 1)];
        }
        const int fd = ::open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    errno = EEXIST;
    return -1;
}

}  // namespace

void RemoveUnfinishedSavesOnSignals() {
    for (const int signal : kCleanupSignals) {
        struct sigaction previous {};
        if (::sigaction(signal, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) {
            continue;  // an ignored signal (nohup) stays ignored
        }
        struct sigaction action {};
        action.sa_handler = RemovePendingSavesAndDie;
        sigemptyset(&action.sa_mask);
        for (const int other : kCleanupSignals) {
            sigaddset(&action.sa_mask, other);
        }
        ::sigaction(signal, &action, nullptr);
    }
}

void SaveFileAtomically(const std::string& fileName, const std::function<void(TStream&)>& write) {
    const TSaveTarget target = ResolveTarget(fileName);
    if (target.InPlace) {
        if (S_ISDIR(target.Info.st_mode)) {
            throw EFCreateError(fileName, std::strerror(EISDIR));
        }
        WriteInPlace(fileName, target, write);
        return;
    }
    // A file the user may not write is not replaced, even in a folder that would allow it.
    if (target.Exists && ::faccessat(AT_FDCWD, target.Name.c_str(), W_OK, AT_EACCESS) != 0) {
        throw EFCreateError(fileName, std::strerror(errno));
    }
    // A new file gets the usual mode less the umask, applied by the system as for any file
    // created; a replaced file keeps its mode, and its owner and group where allowed. Until
    // the mode is set the temporary file is private. From its creation until its rename, an
    // interrupting signal removes it (RemoveUnfinishedSavesOnSignals).
    std::string temporary;
    int fd = -1;
    int slot = -1;
    {
        const TSignalsHeld held;
        fd = CreateTemporary(target.Name, target.Exists ? 0600 : 0666, temporary);
        if (fd < 0) {
            throw EFCreateError(fileName, std::strerror(errno));
        }
        slot = RegisterPendingSave(temporary);
    }
    try {
        TFileStream stream(fd, temporary);
        if (target.Exists) {
            if (::fchown(fd, target.Info.st_uid, target.Info.st_gid) != 0) {
                // Only the owner's own groups, or root, may hand a file over; keep ours.
            }
            if (::fchmod(fd, target.Info.st_mode & 07777) != 0) {
                throw EFCreateError(fileName, std::strerror(errno));
            }
        }
        try {
            write(stream);
            stream.FlushAndClose();
        } catch (const EWriteError&) {
            // The stream's own failure (a full disk) names the file and the system's reason.
            if (stream.LastWriteError() != 0) {
                throw EWriteError(fileName, std::strerror(stream.LastWriteError()));
            }
            throw;
        }
        const TSignalsHeld held;
        if (::rename(temporary.c_str(), target.Name.c_str()) != 0) {
            throw EFCreateError(fileName, std::strerror(errno));
        }
        UnregisterPendingSave(slot);
    } catch (...) {
        const TSignalsHeld held;
        ::unlink(temporary.c_str());
        UnregisterPendingSave(slot);
        throw;
    }
    // Make the rename itself durable; a failure here changes nothing the user can see.
    const int dirFd = ::open(FolderOf(target.Name).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

}  // namespace kalligon
