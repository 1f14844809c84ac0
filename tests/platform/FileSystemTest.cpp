#include "platform/FileSystem.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "TestFiles.h"
#include "platform/Exceptions.h"

namespace kalligon {
namespace {

namespace fs = std::filesystem;

using test::ReadAll;
using test::WriteAll;

class AtomicSaveTest : public testing::Test {
protected:
    void SetUp() override { target = dir / "font.fnt"; }
    test::TempFolder temp{"kalligon-fs"};
    const fs::path dir = temp.Path();
    fs::path target;
};

TEST_F(AtomicSaveTest, ReplacesTheFileWithTheNewContent) {
    WriteAll(target, "old");
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    SaveFileAtomically(target.string(), [](TStream& s) { s.WriteBuffer("new bytes", 9); });
    EXPECT_EQ(ReadAll(target), "new bytes");
    EXPECT_EQ(temp.Entries(), 1u);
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
    EXPECT_EQ(temp.Entries(), 1u);
}

TEST_F(AtomicSaveTest, FullDiskRaisesStreamWriteErrorAndKeepsTheOldFile) {
    WriteAll(target, "precious");
    std::string message;
    {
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
    EXPECT_EQ(message, "Stream write error");
    EXPECT_EQ(ReadAll(target), "precious");
    EXPECT_EQ(temp.Entries(), 1u);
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
