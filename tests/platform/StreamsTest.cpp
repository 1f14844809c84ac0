/*
 * Tests the byte streams. TMemoryStream is checked for reads, writes, seeks and the error on a
 * short ReadBuffer. TFileStream is checked for its open and create error messages, its refusal to
 * open anything but a regular file, and a written file read back through
 * TMemoryStream::LoadFromFile. The file tests run in their own temporary folder and build a FIFO
 * and a Unix socket there with POSIX calls.
 */
#include "platform/Streams.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <cstring>
#include <filesystem>

#include "TestFiles.h"
#include "platform/Exceptions.h"

namespace kalligon {
namespace {

// Tracing positions: after 6 bytes the position is 6, a read of 8 from 2 returns the 4 bytes left,
// and Seek(-3, End) lands at 3, where writing 4 bytes overwrites "def" and grows the stream to 7.
TEST(MemoryStream, ReadsWritesAndSeeks) {
    TMemoryStream s;
    s.WriteBuffer("abcdef", 6);
    EXPECT_EQ(s.Size(), 6u);
    EXPECT_EQ(s.Position(), 6u);
    s.SetPosition(2);
    // Zeroed and larger than the 4 bytes read, so the result is still a terminated string for
    // EXPECT_STREQ.
    char buf[8] = {};
    EXPECT_EQ(s.Read(buf, 8), 4u);
    EXPECT_STREQ(buf, "cdef");
    EXPECT_EQ(s.Seek(-3, TSeekOrigin::End), 3u);
    s.WriteBuffer("XYZW", 4);  // overwrites and grows
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(s.Memory()), s.Size()), "abcXYZW");
    s.SetPosition(20);  // beyond the end: reads nothing, a write fills the gap with zeros
    EXPECT_EQ(s.Read(buf, 1), 0u);
    // A seek before the start raises EReadError.
    EXPECT_THROW(s.Seek(-1, TSeekOrigin::Beginning), EReadError);
    s.Clear();
    EXPECT_EQ(s.Size(), 0u);
    EXPECT_EQ(s.Position(), 0u);
}

// Read returns the count it got, but ReadBuffer throws when fewer bytes are left than asked: here
// 2 are stored and 3 are asked.
TEST(MemoryStream, ReadBufferRaisesWhenShort) {
    TMemoryStream s;
    s.WriteBuffer("ab", 2);
    s.SetPosition(0);
    char buf[3];
    try {
        s.ReadBuffer(buf, 3);
        FAIL();
    } catch (const EReadError& e) {
        EXPECT_STREQ(e.what(), "Stream read error");
    }
}

class FileStreamTest : public testing::Test {
protected:
    test::TempFolder temp{"kalligon-streams"};
    const std::filesystem::path dir = temp.Path();
};

// The message joins the quoted path with the system's reason. A missing folder makes Create throw
// EFCreateError, and opening a folder for reading throws EFOpenError.
TEST_F(FileStreamTest, OpenErrorNamesTheFileAndTheReason) {
    const std::string missing = (dir / "missing.fnt").string();
    try {
        TFileStream f(missing, TFileMode::OpenRead);
        FAIL();
    } catch (const EFOpenError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Cannot open file \"" + missing + "\". No such file or directory");
    }
    const std::string inMissingFolder = (dir / "no" / "x.fnt").string();
    try {
        TFileStream f(inMissingFolder, TFileMode::Create);
        FAIL();
    } catch (const EFCreateError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Cannot create file \"" + inMissingFolder + "\". No such file or directory");
    }
    EXPECT_THROW(TFileStream(dir.string(), TFileMode::OpenRead), EFOpenError);
}

// Each of these would block (a FIFO without a writer) or read something that is no file; the
// open must refuse at once and say why.
TEST_F(FileStreamTest, OpenReadRefusesAnythingButARegularFileWithoutWaiting) {
    const std::string fifo = (dir / "pipe.fnt").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string socket = (dir / "s.fnt").string();
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // At most one byte less than sun_path holds is copied, so the zero-filled address stays
    // terminated.
    std::strncpy(address.sun_path, socket.c_str(), sizeof address.sun_path - 1);
    // bind makes the socket file at that path, which is then opened below as if it were a font
    // file.
    ASSERT_EQ(::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);

    const struct {
        std::string name;
        std::string reason;
    } cases[] = {
        {fifo, "Not a regular file (a FIFO)"},
        {socket, "No such device or address"},  // the system refuses to open a socket
        {"/dev/null", "Not a regular file (a character device)"},
        {dir.string(), "Is a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            TFileStream f(c.name, TFileMode::OpenRead);
            ADD_FAILURE() << "opened";
        } catch (const EFOpenError& e) {
            EXPECT_EQ(std::string(e.what()), "Cannot open file \"" + c.name + "\". " + c.reason);
            EXPECT_EQ(e.FileName(), c.name);
        }
        TMemoryStream m;
        // LoadFromFile must refuse the same paths with the same error type.
        EXPECT_THROW(m.LoadFromFile(c.name), EFOpenError);
    }
    ::close(sock);
}

// The inner scope closes the stream before the file is loaded back.
TEST_F(FileStreamTest, WritesAndReadsBack) {
    const std::string name = (dir / "a.bin").string();
    {
        TFileStream f(name, TFileMode::Create);
        f.WriteBuffer("hello", 5);
        EXPECT_EQ(f.Size(), 5u);
    }
    TMemoryStream m;
    m.LoadFromFile(name);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(m.Memory()), m.Size()), "hello");
}

}  // namespace
}  // namespace kalligon
