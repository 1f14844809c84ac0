/*
 * Checks SaveFileAtomically, which writes through a caller-supplied writer. A regular file is
 * replaced only after the writer finishes; a failing writer, a full disk or a signal leaves the
 * old file and no temporary behind. Each fixture test runs in a fresh temporary folder, and
 * temp.Entries() counting that folder's entries is how a leftover temporary would show. Further
 * tests cover file modes, symbolic links, files named through an open descriptor, FIFOs, child
 * processes used for signal and permission checks, and the ExtractFileName and ExtractFilePath
 * helpers.
 */
#include "platform/FileSystem.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>

#include "TestFiles.h"
#include "platform/Exceptions.h"

namespace kalligon {
namespace {

namespace fs = std::filesystem;

using test::ReadAll;
using test::WriteAll;

// temp must be declared before dir, because members are initialized in declaration order and dir
// is read from temp.
class AtomicSaveTest : public testing::Test {
protected:
    void SetUp() override { target = dir / "font.fnt"; }
    test::TempFolder temp{"kalligon-fs"};
    const fs::path dir = temp.Path();
    fs::path target;
};

TEST_F(AtomicSaveTest, ReplacesTheFileWithTheNewContent) {
    WriteAll(target, "old");
    // The mode is 0640, which differs from a default creation mode, so it can be seen to survive
    // the replacement.
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    SaveFileAtomically(target.string(), [](TStream& s) { s.WriteBuffer("new bytes", 9); });
    EXPECT_EQ(ReadAll(target), "new bytes");
    // One entry means only the target remains; a leftover temporary would make two.
    EXPECT_EQ(temp.Entries(), 1u);
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(AtomicSaveTest, FailingWriterLeavesTheOldFileAndNoTemporary) {
    WriteAll(target, "precious");
    EXPECT_THROW(SaveFileAtomically(target.string(),
                                    [](TStream& s) {
                                        s.WriteBuffer("half", 4);
                                        // The writer throws after a partial write, so a
                                        // half-written file must never take the target's place.
                                        throw EWriteError();
                                    }),
                 EWriteError);
    EXPECT_EQ(ReadAll(target), "precious");
    EXPECT_EQ(temp.Entries(), 1u);
}

TEST_F(AtomicSaveTest, FullDiskNamesTheFileAndTheReasonAndKeepsTheOldFile) {
    WriteAll(target, "precious");
    std::string message;
    {
        // The limit is scoped so that it is lifted before the checks below read the file.
        const test::FileSizeLimit limit(1000);
        try {
            SaveFileAtomically(target.string(), [](TStream& s) {
                const std::string big(5000, 'x');
                s.WriteBuffer(big.data(), big.size());
            });
        } catch (const EWriteError& e) {
            message = e.what();
        }
    }
    // The message format is: Cannot write file "name". followed by the system's text for the
    // error.
    EXPECT_EQ(message, "Cannot write file \"" + target.string() + "\". " + std::strerror(EFBIG));
    EXPECT_EQ(ReadAll(target), "precious");
    EXPECT_EQ(temp.Entries(), 1u);

    // Written in place too (a device that is always full).
    try {
        // Writes to /dev/full fail with ENOSPC. This expectation shows the device is written
        // directly, without a temporary file created in /dev.
        SaveFileAtomically("/dev/full", [](TStream& s) { s.WriteBuffer("x", 1); });
        ADD_FAILURE() << "no error";
    } catch (const EWriteError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Cannot write file \"/dev/full\". " + std::string(std::strerror(ENOSPC)));
        EXPECT_EQ(e.FileName(), "/dev/full");
    }
}

// The temporary name is the file's name and 8 more bytes: names near the limit are cut so that
// it fits, and every name the folder takes can be saved.
TEST_F(AtomicSaveTest, NamesUpToTheLimitCanBeSaved) {
    // The lengths around longest - 8 matter because the temporary name is 8 bytes longer. At
    // longest - 8 it fits exactly; from longest - 7 on, the name must be cut.
    const long limit = ::pathconf(dir.c_str(), _PC_NAME_MAX);
    ASSERT_GT(limit, 16);
    const auto longest = static_cast<std::size_t>(limit);
    for (const std::size_t length :
         {std::size_t{1}, longest - 8, longest - 7, longest - 1, longest}) {
        const fs::path file = dir / std::string(length, 'n');
        // The second pass replaces an existing file rather than creating one.
        for (const char* content : {"first", "second"}) {  // new, then replaced
            ASSERT_NO_THROW(SaveFileAtomically(file.string(), [&](TStream& s) {
                s.WriteBuffer(content, std::strlen(content));
            })) << length;
            EXPECT_EQ(ReadAll(file), content) << length;
            EXPECT_EQ(temp.Entries(), 1u) << length;
        }
        // The file is removed so the next length starts again with Entries() equal to 1.
        fs::remove(file);
    }
}

// Runs `work` in a child process and gives its wait status.
template <class F>
int InChild(F work) {
    // The child leaves through _exit with work()'s result, so the parent's inherited atexit
    // handlers and stdio buffers are not run or flushed a second time.
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(work());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

// A file the user may not write is not replaced, though its folder would allow a new one. Root
// may write anything: the check then runs as an ordinary user in a child process.
TEST_F(AtomicSaveTest, FileTheUserMayNotWriteIsRefused) {
    WriteAll(target, "precious");
    // The file becomes 0444 and the folder 0777, so only the file's own mode can lead to a
    // refusal.
    fs::permissions(target, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(dir, fs::perms::all);
    const int status = InChild([&] {
        // A root process drops to an unprivileged group and user first. If that fails, it returns
        // 10, and the exit-status check below fails.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
            return 10;
        }
        try {
            SaveFileAtomically(target.string(), [](TStream& s) { s.WriteBuffer("new", 3); });
            return 1;
        } catch (const EFCreateError& e) {
            const std::string expected =
                "Cannot create file \"" + target.string() + "\". " + std::strerror(EACCES);
            return e.what() == expected ? 0 : 2;
        } catch (...) {
            return 3;
        }
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: replaced, 2: another message, 3: another error";
    EXPECT_EQ(ReadAll(target), "precious");
    EXPECT_EQ(temp.Entries(), 1u);
}

// SIGINT, SIGTERM and SIGHUP during a save remove its temporary file; the process still ends
// by the signal, and the old file stays.
TEST_F(AtomicSaveTest, InterruptedSaveLeavesNoTemporaryFile) {
    WriteAll(target, "precious");
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        const int status = InChild([&] {
            // The handlers are installed only in the child, so the test process keeps its own
            // signal dispositions.
            RemoveUnfinishedSavesOnSignals();
            try {
                SaveFileAtomically(target.string(), [&](TStream& s) {
                    s.WriteBuffer("half", 4);
                    ::raise(signal);
                });
            } catch (...) {
            }
            return 0;
        });
        // Had the handler let the child carry on, it would return 0 and WIFSIGNALED would be
        // false.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << signal;
        EXPECT_EQ(ReadAll(target), "precious") << signal;
        EXPECT_EQ(temp.Entries(), 1u) << signal;
    }
    // An ignored signal stays ignored, and the save goes on.
    const int status = InChild([&] {
        // SIGHUP is ignored before the handlers are installed. The save finishing with "whole"
        // shows that the installation left it ignored.
        std::signal(SIGHUP, SIG_IGN);
        RemoveUnfinishedSavesOnSignals();
        SaveFileAtomically(target.string(), [&](TStream& s) {
            ::raise(SIGHUP);
            s.WriteBuffer("whole", 5);
        });
        return 0;
    });
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(ReadAll(target), "whole");
    EXPECT_EQ(temp.Entries(), 1u);
}

TEST_F(AtomicSaveTest, UncreatableTargetsRaiseTheCreateError) {
    // The parent folder does not exist; below, the target name is taken by a folder instead.
    const std::string inMissing = (dir / "nope" / "x.fnt").string();
    try {
        SaveFileAtomically(inMissing, [](TStream&) {});
        FAIL();
    } catch (const EFCreateError& e) {
        EXPECT_NE(std::string(e.what()).find("\"" + inMissing + "\""), std::string::npos);
    }
    fs::create_directory(dir / "folder.fnt");
    EXPECT_THROW(SaveFileAtomically((dir / "folder.fnt").string(), [](TStream&) {}), EFCreateError);
}

void SaveText(const fs::path& file, const std::string& text) {
    SaveFileAtomically(file.string(), [&](TStream& s) { s.WriteBuffer(text.data(), text.size()); });
}

fs::perms Mode(const fs::path& file) {
    // The mask includes the set-uid, set-gid and sticky bits, so a stray special bit fails the
    // comparison.
    return fs::status(file).permissions() & fs::perms::mask;
}

// Sets the process's umask for the life of the object.
class Umask {
public:
    // umask returns the previous mask, which is kept here and put back by the destructor.
    explicit Umask(mode_t mask) : FSaved(::umask(mask)) {}
    ~Umask() { ::umask(FSaved); }
    Umask(const Umask&) = delete;
    Umask& operator=(const Umask&) = delete;

private:
    mode_t FSaved;
};

TEST_F(AtomicSaveTest, NewFileGetsTheUmaskAndAReplacedFileKeepsItsMode) {
    const struct {
        mode_t umask;
        fs::perms created;  // 0666 less the umask
    } cases[] = {{022, fs::perms(0644)}, {077, fs::perms(0600)}, {002, fs::perms(0664)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.umask);
        const Umask mask(c.umask);
        // The file is removed so that the first save creates a new file and the umask applies.
        fs::remove(target);
        SaveText(target, "new");
        EXPECT_EQ(Mode(target), c.created);
        // A replaced file keeps its mode whatever the umask, executable and all.
        fs::permissions(target, fs::perms(0751));
        SaveText(target, "again");
        EXPECT_EQ(Mode(target), fs::perms(0751));
        EXPECT_EQ(ReadAll(target), "again");
    }
    EXPECT_EQ(temp.Entries(), 1u);
}

TEST_F(AtomicSaveTest, SymbolicLinksAreFollowedToTheFileTheyName) {
    fs::create_directory(dir / "sub");
    WriteAll(dir / "sub" / "real.fnt", "old");
    // 0604 is an unusual mode, which shows that saving through a link keeps the mode of the file
    // the link names.
    fs::permissions(dir / "sub" / "real.fnt", fs::perms(0604));
    // A link, a relative link in another folder, a chain of two; and a link to a file that is
    // not there yet, which the save creates.
    fs::create_symlink(dir / "sub" / "real.fnt", target);
    fs::create_symlink("sub/real.fnt", dir / "relative.fnt");
    // The chain runs chain.fnt to font.fnt to sub/real.fnt.
    fs::create_symlink("font.fnt", dir / "chain.fnt");
    // The link is relative to its own folder, so it points to dir/sub/later.fnt.
    fs::create_symlink("sub/later.fnt", dir / "dangling.fnt");
    for (const char* link : {"font.fnt", "relative.fnt", "chain.fnt"}) {
        SCOPED_TRACE(link);
        SaveText(dir / link, link);
        EXPECT_TRUE(fs::is_symlink(dir / link));
        EXPECT_EQ(ReadAll(dir / "sub" / "real.fnt"), link);
        EXPECT_EQ(Mode(dir / "sub" / "real.fnt"), fs::perms(0604));
    }
    SaveText(dir / "dangling.fnt", "created");
    EXPECT_TRUE(fs::is_symlink(dir / "dangling.fnt"));
    EXPECT_EQ(ReadAll(dir / "sub" / "later.fnt"), "created");
    // sub holds only real.fnt and later.fnt, so no temporary is left in the folder of the file
    // that was written.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "sub"), {}), 2);
}

// An open file of this process, named through /proc as /dev/stdout names standard output; opened
// as a shell opens a file it sends output to (no O_APPEND: the descriptor's offset counts).
class OpenFile {
public:
    // The file is created with mode 0600 and truncated, without O_APPEND, so each write lands at
    // the descriptor's offset.
    explicit OpenFile(const fs::path& file)
        : FFd(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600)) {}
    ~OpenFile() { ::close(FFd); }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    // Both /proc/self/fd/N and /dev/fd/N name descriptor N of the calling process.
    std::string ProcName() const { return "/proc/self/fd/" + std::to_string(FFd); }
    std::string DevName() const { return "/dev/fd/" + std::to_string(FFd); }
    void Write(const std::string& text) const {
        ASSERT_EQ(::write(FFd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }

private:
    int FFd;
};

TEST_F(AtomicSaveTest, FileAProcessHoldsOpenIsWrittenInPlaceAfterWhatItHolds) {
    const fs::path redirected = dir / "out.txt";
    const OpenFile out(redirected);
    out.Write("before\n");
    struct stat before {};
    ::stat(redirected.c_str(), &before);
    fs::create_symlink(out.ProcName(), dir / "stdout");
    for (const std::string& name : {out.ProcName(), out.DevName(), (dir / "stdout").string()}) {
        SCOPED_TRACE(name);
        SaveText(name, "saved\n");
    }
    out.Write("after\n");
    struct stat after {};
    ::stat(redirected.c_str(), &after);
    // An unchanged inode shows the file was written in place rather than renamed over.
    EXPECT_EQ(after.st_ino, before.st_ino) << "the open file was replaced";
    // Each save is written at the descriptor's offset and moves it: "before\n" ends at 7, the
    // three saves end at 13, 19 and 25, and "after\n" follows from 25.
    const std::string expected = "before\nsaved\nsaved\nsaved\nafter\n";
    EXPECT_EQ(ReadAll(redirected), expected);
    EXPECT_TRUE(fs::is_symlink(dir / "stdout"));

    // Nothing reaches it when the writer fails, and a write error is an error.
    EXPECT_THROW(SaveFileAtomically(out.ProcName(),
                                    [](TStream& s) {
                                        s.WriteBuffer("half", 4);
                                        throw EWriteError();
                                    }),
                 EWriteError);
    {
        const test::FileSizeLimit limit(100);
        EXPECT_THROW(SaveText(out.ProcName(), std::string(5000, 'x')), EWriteError);
    }
    // Earlier content must be intact, and the size limit must hold, whatever part of the oversized
    // save was attempted.
    EXPECT_EQ(ReadAll(redirected).substr(0, expected.size()), expected);
    EXPECT_LE(fs::file_size(redirected), 100u);
    // The two entries are out.txt and the stdout link.
    EXPECT_EQ(temp.Entries(), 2u);
}

TEST_F(AtomicSaveTest, FifoIsWrittenInPlaceAndOneWithoutAReaderIsRefusedAtOnce) {
    const fs::path fifo = dir / "pipe.fnt";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    try {
        // No process has the FIFO open for reading, and the save must fail with the create error
        // instead of waiting.
        SaveText(fifo, "lost");
        FAIL() << "wrote to a FIFO nobody reads";
    } catch (const EFCreateError& e) {
        EXPECT_EQ(e.FileName(), fifo.string());
    }
    // The reader is opened with O_NONBLOCK so that opening it does not wait for a writer.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    SaveText(fifo, "through the pipe");
    char buffer[64] = {};
    // 16 is the length of "through the pipe".
    EXPECT_EQ(::read(reader, buffer, sizeof buffer), 16);
    EXPECT_EQ(std::string(buffer), "through the pipe");
    ::close(reader);
    // The FIFO is still a FIFO, so it was not replaced by a regular file.
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(temp.Entries(), 1u);
}

TEST(FileNames, SplitsFolderAndName) {
    EXPECT_EQ(ExtractFileName("/a/b/c.fnt"), "c.fnt");
    EXPECT_EQ(ExtractFileName("c.fnt"), "c.fnt");
    // The folder part keeps its trailing slash; a bare name has an empty folder part.
    EXPECT_EQ(ExtractFilePath("/a/b/c.fnt"), "/a/b/");
    EXPECT_EQ(ExtractFilePath("c.fnt"), "");
}

}  // namespace
}  // namespace kalligon
