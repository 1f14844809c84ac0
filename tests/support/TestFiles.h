#pragma once
// Files for tests: whole-file reads and writes, a temporary folder per test that is removed
// with its owner, and a cap on file sizes that stands in for a full disk.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace kalligon::test {

// The whole file as bytes; empty when it cannot be read (tests compare the result).
inline std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Creates or truncates `path` and writes `bytes` to it, NULs included.
inline void WriteAll(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

inline void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// Caps the size of the files this process writes, as a full disk would: a write past the cap
// fails (EFBIG) instead of raising SIGXFSZ. The previous cap and signal handling come back with
// the object.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) : FPrevious(std::signal(SIGXFSZ, SIG_IGN)) {
        ::getrlimit(RLIMIT_FSIZE, &FSaved);
        rlimit small = FSaved;
        small.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &FSaved);
        std::signal(SIGXFSZ, FPrevious);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    void (*FPrevious)(int);
    rlimit FSaved{};
};

// A fresh, empty folder for the running test: <temp>/<prefix>-<pid>-<test name>, left over
// runs removed first. The folder and everything in it go with the object.
class TempFolder {
public:
    explicit TempFolder(const std::string& prefix) {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // A parameterised test's name holds '/' ("Name/0"): kept, it would nest the folder and
        // leave its parent behind.
        std::string test = info != nullptr ? info->name() : "";
        std::replace(test.begin(), test.end(), '/', '_');
        FPath = std::filesystem::temp_directory_path() /
                (prefix + "-" + std::to_string(::getpid()) + "-" + test);
        std::filesystem::remove_all(FPath);
        std::filesystem::create_directories(FPath);
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(FPath, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return FPath; }
    // How many files and folders the folder holds directly.
    std::size_t Entries() const {
        return static_cast<std::size_t>(
            std::distance(std::filesystem::directory_iterator(FPath), {}));
    }

private:
    std::filesystem::path FPath;
};

}  // namespace kalligon::test
