/*
 * Finds the Qt picture module with dlopen and keeps it for the whole process, caching its
 * interface in gPictures. QtPictures() tries the build-tree name beside the executable and then
 * the installed path, and raises with the reasons from both attempts if neither loads.
 * LoadQtPictures sets the module from an explicit path instead, and QtPicturesLoaded reports
 * whether any call has succeeded. A loaded module is never closed.
 */
#include "cli/QtPictures.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>

#include "platform/Exceptions.h"

namespace kalligon::cli {

namespace {

const TQtPictures* gPictures = nullptr;

// The folder of the running executable, with its final slash; empty when it cannot be told.
std::string ExecutableFolder() {
    char path[PATH_MAX];
    // readlink writes no terminating NUL, so one byte is left spare and the returned length bounds
    // the string.
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) {
        return {};
    }
    const std::string exe(path, static_cast<std::size_t>(length));
    // rfind returns npos when there is no slash, and npos + 1 wraps to 0, giving an empty folder;
    // /usr/bin/kalligon-cli gives /usr/bin/.
    return exe.substr(0, exe.rfind('/') + 1);
}

// The module at `path`, or nullptr with the loader's reason in `error`. It stays loaded for the
// rest of the process.
const TQtPictures* Open(const std::string& path, std::string& error) {
    // RTLD_NOW resolves every symbol at load time, so a missing Qt library fails here with
    // dlerror's reason instead of at the first picture call.
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        const char* reason = ::dlerror();
        error = reason != nullptr ? reason : path + ": cannot be loaded";
        return nullptr;
    }
    // The module stays open even when the entry point is missing; only the error names the path.
    const auto entry = reinterpret_cast<TQtPicturesEntry>(::dlsym(module, kQtPicturesEntry));
    if (entry == nullptr) {
        error = path + ": not kalligon-cli's picture module";
        return nullptr;
    }
    return entry();
}

}  // namespace

void LoadQtPictures(const std::string& path) {
    std::string error;
    const TQtPictures* pictures = Open(path, error);
    if (pictures == nullptr) {
        throw Exception("cannot load the picture module: " + error);
    }
    // The cache changes only on success, so a failed call leaves any earlier module in use.
    gPictures = pictures;
}

const TQtPictures& QtPictures() {
    if (gPictures != nullptr) {
        return *gPictures;
    }
    const std::string folder = ExecutableFolder();
    std::string error;
    for (const std::string& path :
         {folder + KALLIGON_CLI_PICTURES_MODULE, folder + KALLIGON_CLI_PICTURES_INSTALLED}) {
        std::string reason;
        gPictures = Open(path, reason);
        if (gPictures != nullptr) {
            return *gPictures;
        }
        // Reasons from both attempts are joined with "; " so the message shows why each path
        // failed.
        error = error.empty() ? reason : error + "; " + reason;
    }
    throw Exception("PNG, BMP and GIF pictures need the picture module, which cannot be loaded (" +
                    error + ")");
}

bool QtPicturesLoaded() {
    return gPictures != nullptr;
}

}  // namespace kalligon::cli
