#include "platform/FileSystem.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/Exceptions.h"

namespace kalligon {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteAll(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

class AtomicSaveTest : public testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("kalligon-fs-" + std::to_string(::getpid()) + "-" +
               testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        target = dir / "font.fnt";
    }
    void TearDown() override { fs::remove_all(dir); }
    std::size_t EntriesInDir() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), {}));
    }
    fs::path dir;
    fs::path target;
};

TEST_F(AtomicSaveTest, ReplacesTheFileWithTheNewContent) {
    WriteAll(target, "old");
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    SaveFileAtomically(target.string(), [](TStream& s) { s.WriteBuffer("new bytes", 9); });
    EXPECT_EQ(ReadAll(target), "new bytes");
    EXPECT_EQ(EntriesInDir(), 1u);
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(AtomicSaveTest, FailingWriterLeavesTheOldFileAndNoTemporary) {
    WriteAll(target, "precious");
    EXPECT_THROW(SaveFileAtomically(target.string(),
                                    [](TStream& s) {
                                        s.WriteBuffer("half", 4);
                                        throw EWriteError();
                                    }),
                 EWriteError);
    EXPECT_EQ(ReadAll(target), "precious");
    EXPECT_EQ(EntriesInDir(), 1u);
}

TEST_F(AtomicSaveTest, FullDiskRaisesStreamWriteErrorAndKeepsTheOldFile) {
    WriteAll(target, "precious");
    // A file size limit makes the system refuse writes past it, as a full disk would.
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 1000;
    ::setrlimit(RLIMIT_FSIZE, &small);
    std::string message;
    try {
        SaveFileAtomically(target.string(), [](TStream& s) {
            const std::string big(5000, 'x');
            s.WriteBuffer(big.data(), big.size());
        });
    } catch (const EWriteError& e) {
        message = e.what();
    }
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(message, "Stream write error");
    EXPECT_EQ(ReadAll(target), "precious");
    EXPECT_EQ(EntriesInDir(), 1u);
}

TEST_F(AtomicSaveTest, UncreatableTargetsRaiseTheCreateError) {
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

TEST_F(AtomicSaveTest, SymbolicLinkKeepsPointingAtItsTarget) {
    WriteAll(dir / "real.fnt", "old");
    fs::create_symlink(dir / "real.fnt", target);
    SaveFileAtomically(target.string(), [](TStream& s) { s.WriteBuffer("new", 3); });
    EXPECT_TRUE(fs::is_symlink(target));
    EXPECT_EQ(ReadAll(dir / "real.fnt"), "new");
}

TEST(FileNames, SplitsFolderAndName) {
    EXPECT_EQ(ExtractFileName("/a/b/c.fnt"), "c.fnt");
    EXPECT_EQ(ExtractFileName("c.fnt"), "c.fnt");
    EXPECT_EQ(ExtractFilePath("/a/b/c.fnt"), "/a/b/");
    EXPECT_EQ(ExtractFilePath("c.fnt"), "");
}

}  // namespace
}  // namespace kalligon
