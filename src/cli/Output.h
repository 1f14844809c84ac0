#pragma once
// Standard output for kalligon-cli: a stream buffer on a file descriptor that keeps the
// system's reason when a write fails, so that the error can say why (a full disk, a closed
// pipe), which std::cout cannot tell.

#include <array>
#include <ostream>
#include <streambuf>
#include <string>

namespace kalligon::cli {

class TDescriptorOutput : public std::streambuf {
public:
    explicit TDescriptorOutput(int descriptor) : FDescriptor(descriptor) {
        setp(FBuffer.data(), FBuffer.data() + FBuffer.size());
    }
    ~TDescriptorOutput() override { sync(); }
    TDescriptorOutput(const TDescriptorOutput&) = delete;
    TDescriptorOutput& operator=(const TDescriptorOutput&) = delete;

    // The errno of the first failed write, 0 while every write succeeded.
    int Error() const { return FError; }

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* data, std::streamsize count) override;
    int sync() override;

private:
    bool WriteAll(const char* data, std::size_t count);
    bool Drain();

    int FDescriptor;
    int FError = 0;
    std::array<char, 65536> FBuffer{};
};

// Why writes to `out` failed: the system's reason when `out` writes through a
// TDescriptorOutput that knows it, otherwise a general one.
std::string WriteFailure(const std::ostream& out);

}  // namespace kalligon::cli
