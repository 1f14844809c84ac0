/*
 * Builds each error's user-visible message from fixed English text around the given file name,
 * reason, text or index. For the file errors it also stores the name beside the message, passing
 * it to EFileStreamError or keeping it in EWriteError.
 */
#include "Exceptions.h"

namespace kalligon {

EReadError::EReadError() : EStreamError("Stream read error") {}

EWriteError::EWriteError() : EStreamError("Stream write error") {}

// Only this constructor sets FFileName, so an EWriteError built by default has an empty
// FileName().
EWriteError::EWriteError(const std::string& fileName, const std::string& reason)
    : EStreamError("Cannot write file \"" + fileName + "\". " + reason), FFileName(fileName) {}

EFOpenError::EFOpenError(const std::string& fileName, const std::string& reason)
    : EFileStreamError("Cannot open file \"" + fileName + "\". " + reason, fileName) {}

EFCreateError::EFCreateError(const std::string& fileName, const std::string& reason)
    : EFileStreamError("Cannot create file \"" + fileName + "\". " + reason, fileName) {}

EConvertError EConvertError::InvalidInteger(const std::string& text) {
    return EConvertError("'" + text + "' is not a valid integer value");
}

EListError::EListError(long long index)
    : Exception("List index out of bounds (" + std::to_string(index) + ")") {}

EOutOfMemory::EOutOfMemory() : Exception("Out of memory") {}

}  // namespace kalligon
