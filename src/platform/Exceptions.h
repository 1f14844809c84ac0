#pragma once
// The error classes of the platform layer. Each carries exactly the message the user sees in the
// application's error box; callers never reword them.

#include <stdexcept>
#include <string>
#include <utility>

namespace kalligon {

// Root of every error the program reports to the user.
class Exception : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class EStreamError : public Exception {
public:
    using Exception::Exception;
};

// "Stream read error": fewer bytes were available than a read required.
class EReadError : public EStreamError {
public:
    EReadError();
};

// "Stream write error": the medium took fewer bytes than were written. For a file whose
// writing failed: "Cannot write file "NAME". REASON", and FileName() gives the name.
class EWriteError : public EStreamError {
public:
    EWriteError();
    EWriteError(const std::string& fileName, const std::string& reason);
    // The file named in the message; empty for a stream without one.
    const std::string& FileName() const { return FFileName; }

private:
    std::string FFileName;
};

// An error about one file: the message names it, and FileName() gives it as it was given.
class EFileStreamError : public EStreamError {
public:
    EFileStreamError(const std::string& message, std::string fileName)
        : EStreamError(message), FFileName(std::move(fileName)) {}
    const std::string& FileName() const { return FFileName; }

private:
    std::string FFileName;
};

// A file could not be opened; the message names the file and the system's reason.
class EFOpenError : public EFileStreamError {
public:
    EFOpenError(const std::string& fileName, const std::string& reason);
};

// A file could not be created; the message names the file and the system's reason.
class EFCreateError : public EFileStreamError {
public:
    EFCreateError(const std::string& fileName, const std::string& reason);
};

// "'%s' is not a valid integer value".
class EConvertError : public Exception {
public:
    using Exception::Exception;
    static EConvertError InvalidInteger(const std::string& text);
};

// "List index out of bounds (%d)".
class EListError : public Exception {
public:
    explicit EListError(long long index);
};

// "Out of memory": a buffer could not be obtained or would exceed the program's limit.
class EOutOfMemory : public Exception {
public:
    EOutOfMemory();
};

}  // namespace kalligon
