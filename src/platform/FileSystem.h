#pragma once
// File system helpers: existence tests, folder listing, the executable's folder, and the one way
// this program replaces a file: write everything to a temporary file beside it, flush, rename.

#include <functional>
#include <string>
#include <vector>

#include "Streams.h"

namespace kalligon {

bool FileExists(const std::string& fileName);
bool DirectoryExists(const std::string& path);
bool IsWritableDirectory(const std::string& path);

// Name part of a path: everything after the last '/'.
std::string ExtractFileName(const std::string& path);
// Folder part of a path including its trailing '/'; empty when there is none.
std::string ExtractFilePath(const std::string& path);

// Bare names of the entries of a folder (files and folders, hidden ones included), unsorted.
// A missing or unreadable folder gives an empty list.
std::vector<std::string> ListDirectory(const std::string& folder);

// Folder of the running executable, with a trailing '/'.
std::string ExecutableDir();

// Writes a file through `write`, which receives a stream on a new temporary file in the target's
// folder. Once `write` returned and the bytes are on the disk, the temporary file replaces
// `fileName` in one rename. On any failure the temporary file is removed, an existing
// `fileName` is left untouched, and the error is raised: EFCreateError (naming `fileName`) when
// the file cannot be created or put in place, EWriteError when writing fails, or whatever
// `write` raised.
//
// A symbolic link is followed to the file it names, which is replaced (or created) while the
// link stays. A replaced file keeps its mode (and owner and group, where the system allows);
// a new one gets mode 0666 less the process's umask. A target that exists and is not a regular
// file - a device such as /dev/null, a FIFO, or a link in /proc such as /dev/stdout, which
// stands for a file a process holds open - is never replaced: once `write` has produced
// everything, the bytes are written to it directly (through this process's own descriptor for
// /dev/stdout and its kind, so they follow what was written there before; appended
// otherwise). A FIFO that no process reads from is refused at once rather than waited for.
// A folder raises EFCreateError.
//
// An existing file the process may not write is refused (EFCreateError naming it, "Permission
// denied"), even where its folder would let a new file replace it. A failed write names the
// file and the system's reason (EWriteError "Cannot write file ... No space left on device").
// The temporary name is ".<name>.XXXXXX", the name cut short where that would pass the
// folder's limit on name length. Once RemoveUnfinishedSavesOnSignals has run, SIGINT, SIGTERM
// or SIGHUP during a save removes its temporary file before the process ends.
void SaveFileAtomically(const std::string& fileName, const std::function<void(TStream&)>& write);

// Installs handlers for SIGINT, SIGTERM and SIGHUP (those not ignored) that remove the
// temporary files of saves in progress and then end the process as the signal would have. For
// the start of each executable, before any save.
void RemoveUnfinishedSavesOnSignals();

}  // namespace kalligon
