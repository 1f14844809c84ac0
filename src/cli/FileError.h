#pragma once
// The one error kalligon-cli reports about a file: it carries the file's name, and its message
// names the file, so that no caller has to look for the name in the text.

#include <string>
#include <utility>

#include "platform/Exceptions.h"

namespace kalligon::cli {

// The name that stands for standard output (or input) on the command line.
inline constexpr const char* kStandardStream = "-";

class EFileError : public Exception {
public:
    // Message "<file>: <reason>" ("standard output: <reason>" for "-").
    EFileError(std::string fileName, const std::string& reason)
        : Exception(Shown(fileName) + ": " + reason), FFileName(std::move(fileName)) {}

    // For an error whose message already names the file (EFOpenError and its kind).
    static EFileError Described(std::string fileName, const std::string& message) {
        return EFileError(std::move(fileName), message, 0);
    }

    const std::string& FileName() const { return FFileName; }

private:
    EFileError(std::string fileName, const std::string& message, int)
        : Exception(message), FFileName(std::move(fileName)) {}

    static std::string Shown(const std::string& fileName) {
        return fileName == kStandardStream ? "standard output" : fileName;
    }

    std::string FFileName;
};

}  // namespace kalligon::cli
