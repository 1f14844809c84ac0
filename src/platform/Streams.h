#pragma once
// Byte streams: an abstract stream with a position, a growable stream in memory and a stream on
// a file. Read/Write move as many bytes as they can and return the count; ReadBuffer and
// WriteBuffer insist on all of them and raise EReadError / EWriteError otherwise.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kalligon {

enum class TSeekOrigin { Beginning, Current, End };

class TStream {
public:
    virtual ~TStream() = default;

    virtual std::size_t Read(void* buffer, std::size_t count) = 0;
    virtual std::size_t Write(const void* buffer, std::size_t count) = 0;
    // Returns the new position. Seeking before the start raises EReadError.
    virtual std::uint64_t Seek(std::int64_t offset, TSeekOrigin origin) = 0;
    virtual std::uint64_t Size() = 0;

    std::uint64_t Position() { return Seek(0, TSeekOrigin::Current); }
    void SetPosition(std::uint64_t position) {
        Seek(static_cast<std::int64_t>(position), TSeekOrigin::Beginning);
    }

    void ReadBuffer(void* buffer, std::size_t count);
    void WriteBuffer(const void* buffer, std::size_t count);
};

class TMemoryStream : public TStream {
public:
    std::size_t Read(void* buffer, std::size_t count) override;
    std::size_t Write(const void* buffer, std::size_t count) override;
    std::uint64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
    std::uint64_t Size() override { return FData.size(); }

    // Resizes the stored bytes (new bytes are zero); the position is kept within the new size.
    void SetSize(std::uint64_t size);
    // Empties the stream: size 0, position 0.
    void Clear();

    // Replaces the content by the whole file; position 0. Raises EFOpenError / EReadError.
    void LoadFromFile(const std::string& fileName);
    // Replaces the content by the whole of `stream` from its first byte; position 0.
    void LoadFromStream(TStream& stream);
    // Writes the whole content to `stream` at its current position.
    void SaveToStream(TStream& stream) const;

    const std::uint8_t* Memory() const { return FData.data(); }
    std::uint8_t* Memory() { return FData.data(); }
    const std::vector<std::uint8_t>& Bytes() const { return FData; }

    // Exchanges content and position with `other`; never raises.
    void Swap(TMemoryStream& other) noexcept {
        FData.swap(other.FData);
        std::swap(FPosition, other.FPosition);
    }

private:
    std::vector<std::uint8_t> FData;
    std::uint64_t FPosition = 0;
};

enum class TFileMode {
    // Existing regular file, read only; others may read it meanwhile. A FIFO, device, socket or
    // folder is refused at once (EFOpenError), without waiting for a writer.
    OpenRead,
    Create,  // created empty, replacing any file of that name
};

// The reason given when a path names something other than a regular file: "Is a directory",
// or "Not a regular file (a FIFO)" and the like. `mode` is a stat() st_mode.
std::string NotARegularFile(unsigned mode);

class TFileStream : public TStream {
public:
    // Raises EFOpenError (OpenRead) or EFCreateError (Create), naming the file and the reason.
    TFileStream(const std::string& fileName, TFileMode mode);
    // Takes over an open descriptor; `fileName` is only used in messages.
    TFileStream(int descriptor, std::string fileName);
    ~TFileStream() override;
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;

    std::size_t Read(void* buffer, std::size_t count) override;
    std::size_t Write(const void* buffer, std::size_t count) override;
    std::uint64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
    std::uint64_t Size() override;

    // Pushes written bytes to the disk and closes; raises EWriteError on failure.
    void FlushAndClose();
    // Closes without forcing anything to the disk (for a pipe or a device, which cannot be
    // synced); raises EWriteError when closing reports an error.
    void Close();
    const std::string& FileName() const { return FFileName; }
    // The system's error number of the last write, sync or close that failed; 0 when none did.
    int LastWriteError() const { return FWriteError; }

private:
    int FHandle = -1;
    int FWriteError = 0;
    std::string FFileName;
};

}  // namespace kalligon
